add_fuzz_target(statement_split SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/statement_split.cpp DEPS oracle_dataset)
