add_fuzz_target(sql_frontend SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/sql_frontend.cpp DEPS ociembedded_engine)
