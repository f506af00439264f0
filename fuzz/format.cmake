add_fuzz_target(format SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/format.cpp DEPS framework_core)
