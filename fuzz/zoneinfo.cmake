if(TARGET ociembedded_engine)
  add_fuzz_target(zoneinfo SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/zoneinfo.cpp DEPS ociembedded_engine)
endif()
