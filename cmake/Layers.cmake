# Helpers that give every subsystem folder the same shape: one library per layer made of the
# folder's sources, and one test program per layer made of the mirrored tests/ folder.

# add_layer(<target> [STATIC|SHARED] [RECURSE] DEPS <targets...>)
# Builds <target> from the *.cpp files of the current folder. Public include root is the
# repository root, so code includes "framework/core/variant.h".
function(add_layer target)
  cmake_parse_arguments(L "SHARED;RECURSE" "" "DEPS;EXCLUDE" ${ARGN})
  if(L_RECURSE)
    file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  foreach(_ex IN LISTS L_EXCLUDE)
    list(FILTER _src EXCLUDE REGEX "${_ex}")
  endforeach()
  if(NOT _src)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${L_DEPS})
    return()
  endif()
  if(L_SHARED)
    add_library(${target} SHARED ${_src})
  else()
    add_library(${target} STATIC ${_src})
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${L_DEPS})
endfunction()

# add_layer_tests(<name> LABEL <unit|e2e|gui> DEPS <targets...> [SOURCES_DIR <dir>])
# One gtest program from tests/<mirrored folder>/*.cpp; each TEST becomes a ctest case.
function(add_layer_tests name)
  cmake_parse_arguments(T "" "LABEL;WORKING_DIRECTORY" "DEPS;ENV" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE ${T_DEPS} test_support GTest::gtest GTest::gmock)
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "${T_ENV}" TIMEOUT 300)
endfunction()

# add_gui_layer_tests(<name> DEPS <targets...>)
# As add_layer_tests, for programs that need a QApplication: the main of gui_test_support makes
# one on the offscreen platform. Label gui.
function(add_gui_layer_tests name)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE ${T_DEPS} gui_test_support GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS gui ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
