add_fuzz_target(component_stream SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/component_stream.cpp DEPS framework_core)
