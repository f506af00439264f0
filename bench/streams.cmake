add_bench(streams DEPS framework_core)
