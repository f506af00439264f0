if(TARGET ociembedded_conversions)
  add_fuzz_target(oci_client_input SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/oci_client_input.cpp
                  DEPS ociembedded_conversions)
endif()
