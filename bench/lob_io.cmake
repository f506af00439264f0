if(TARGET ociembedded)
  add_bench(lob_io DEPS ociapi SQLite::SQLite3 ${CMAKE_DL_LIBS})
  target_compile_definitions(bench_lob_io PRIVATE
                             OCIEMBEDDED_LIBRARY="$<TARGET_FILE:ociembedded>")
  add_dependencies(bench_lob_io ociembedded)
endif()
