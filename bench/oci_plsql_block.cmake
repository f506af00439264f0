if(TARGET ociembedded)
  add_bench(oci_plsql_block DEPS ociapi SQLite::SQLite3 ${CMAKE_DL_LIBS})
  target_compile_definitions(bench_oci_plsql_block PRIVATE
                             OCIEMBEDDED_LIBRARY="$<TARGET_FILE:ociembedded>")
  add_dependencies(bench_oci_plsql_block ociembedded)
endif()
