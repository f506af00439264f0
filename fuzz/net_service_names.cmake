add_fuzz_target(net_service_names SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/net_service_names.cpp DEPS oracle_core)
