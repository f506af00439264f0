add_fuzz_target(procedure_describe SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/procedure_describe.cpp DEPS ociembedded_engine)
