if(TARGET ociembedded)
  add_bench(oci7_fetch DEPS ociapi SQLite::SQLite3 ${CMAKE_DL_LIBS})
  target_compile_definitions(bench_oci7_fetch PRIVATE
                             OCIEMBEDDED_LIBRARY="$<TARGET_FILE:ociembedded>")
  add_dependencies(bench_oci7_fetch ociembedded)
endif()
