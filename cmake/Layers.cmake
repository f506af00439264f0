# Helpers that give every subsystem folder the same shape: one library per layer made of the
# folder's sources, and one test program per layer made of the mirrored tests/ folder.

# add_layer(<target> [STATIC|SHARED] [RECURSE] DEPS <targets...> [EXPORT <set>])
# Builds <target> from the *.cpp files of the current folder. Public include root is the
# repository root, so code includes "framework/core/variant.h"; installed, the same paths hold
# under <includedir>/rozwiazania. With EXPORT the library and the folder's headers are installed
# and the target joins the named export set of the CMake package (cmake/Install.cmake).
function(add_layer target)
  cmake_parse_arguments(L "SHARED;RECURSE" "EXPORT" "DEPS;EXCLUDE" ${ARGN})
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
    target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
    target_link_libraries(${target} INTERFACE ${L_DEPS})
    if(L_EXPORT)
      install_layer(${target} EXPORT ${L_EXPORT} HEADERS_RECURSE ${L_RECURSE})
    endif()
    return()
  endif()
  if(L_SHARED)
    add_library(${target} SHARED ${_src})
  else()
    add_library(${target} STATIC ${_src})
  endif()
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
  target_link_libraries(${target} PUBLIC ${L_DEPS})
  if(L_EXPORT)
    install_layer(${target} EXPORT ${L_EXPORT} HEADERS_RECURSE ${L_RECURSE})
  endif()
endfunction()

# install_layer(<target> EXPORT <set> [HEADERS_RECURSE <bool>])
# Installs a layer for other projects: its library (into the set, component Development) and the
# headers of the current folder, keeping their path below the repository root.
function(install_layer target)
  cmake_parse_arguments(I "" "EXPORT;HEADERS_RECURSE" "" ${ARGN})
  set(_inc ${CMAKE_INSTALL_INCLUDEDIR}/rozwiazania)
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${_inc}>)
  else()
    target_include_directories(${target} PUBLIC $<INSTALL_INTERFACE:${_inc}>)
  endif()
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${target})
  install(TARGETS ${target} EXPORT ${I_EXPORT}
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(I_HEADERS_RECURSE)
    install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/ DESTINATION ${_inc}/${_rel}
            COMPONENT Development FILES_MATCHING PATTERN "*.h")
  else()
    file(GLOB _headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(_headers)
      install(FILES ${_headers} DESTINATION ${_inc}/${_rel} COMPONENT Development)
    endif()
  endif()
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
