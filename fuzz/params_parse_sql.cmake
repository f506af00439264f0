add_fuzz_target(params_parse_sql SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/params_parse_sql.cpp DEPS framework_db)
