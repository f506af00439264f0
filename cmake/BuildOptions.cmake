# Warnings and sanitizers for every target of the project.
#
# SANITIZE: "address;undefined" by default in the Debug/Asan builds scripts/test makes; empty for
# Release (benchmarks). FUZZING adds clang's -fsanitize=fuzzer-no-link so libFuzzer sees coverage.

set(SANITIZE "" CACHE STRING "Sanitizers, e.g. address;undefined")

add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports false positives in <regex>/<variant> with -O2 and sanitizers.
  add_compile_options(-Wno-maybe-uninitialized -Wno-stringop-overflow -Wno-array-bounds -Wno-restrict)
endif()

if(SANITIZE)
  list(JOIN SANITIZE "," _san)
  add_compile_options(-fsanitize=${_san} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${_san})
endif()

if(BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "BUILD_FUZZERS needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
