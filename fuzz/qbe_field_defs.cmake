add_fuzz_target(qbe_field_defs SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/qbe_field_defs.cpp DEPS oracle_dataset)
