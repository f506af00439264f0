if(TARGET ociembedded)
  add_bench(dataset_locate DEPS oracle_core ociapi SQLite::SQLite3 ${CMAKE_DL_LIBS})
  target_compile_definitions(bench_dataset_locate PRIVATE
                             OCIEMBEDDED_LIBRARY="$<TARGET_FILE:ociembedded>")
  add_dependencies(bench_dataset_locate ociembedded)
endif()
