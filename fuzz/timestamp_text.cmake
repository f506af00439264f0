if(TARGET ociembedded_conversions)
  add_fuzz_target(timestamp_text SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/timestamp_text.cpp
                  DEPS ociembedded_conversions)
endif()
