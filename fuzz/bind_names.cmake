add_fuzz_target(bind_names SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/bind_names.cpp DEPS oracle_query)
