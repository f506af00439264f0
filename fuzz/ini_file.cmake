add_fuzz_target(ini_file SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/ini_file.cpp DEPS framework_core)
