add_fuzz_target(variables_data SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/variables_data.cpp DEPS oracle_query)
