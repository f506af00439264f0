add_fuzz_target(plsql_frontend SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/plsql_frontend.cpp DEPS ociembedded_engine)
