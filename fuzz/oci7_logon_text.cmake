if(TARGET ociembedded_conversions)
  add_fuzz_target(oci7_logon_text SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/oci7_logon_text.cpp
                  DEPS ociembedded_conversions)
endif()
