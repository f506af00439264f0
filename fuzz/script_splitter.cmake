add_fuzz_target(script_splitter SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/script_splitter.cpp DEPS oracle_query)
