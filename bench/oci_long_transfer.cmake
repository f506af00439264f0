if(TARGET ociembedded)
  add_bench(oci_long_transfer DEPS ociapi SQLite::SQLite3 ${CMAKE_DL_LIBS})
  target_compile_definitions(bench_oci_long_transfer PRIVATE
                             OCIEMBEDDED_LIBRARY="$<TARGET_FILE:ociembedded>")
  add_dependencies(bench_oci_long_transfer ociembedded)
endif()
