add_fuzz_target(registry_store SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/registry_store.cpp DEPS framework_core)
