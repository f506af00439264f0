add_bench(plsql_loop DEPS ociembedded_engine)
