if(TARGET ociembedded)
  add_bench(query_fetch DEPS oracle_core ociapi SQLite::SQLite3 ${CMAKE_DL_LIBS})
  target_compile_definitions(bench_query_fetch PRIVATE
                             OCIEMBEDDED_LIBRARY="$<TARGET_FILE:ociembedded>")
  add_dependencies(bench_query_fetch ociembedded)
endif()
