# What `cmake --install` adds beyond each target's own rules, and the Debian package:
#   - the CMake package Rozwiazania: component DataAccess (the non-visual data-access layer, the
#     framework it needs and ociapi/), component Gui (the Qt layers), separate export sets so that
#     a program without Qt never needs Qt to find the package;
#   - ociembedded.pc: libociembedded.so and the ociapi/ headers for C programs;
#   - the Debian packages, through CPack (scripts/package).
include(CMakePackageConfigHelpers)

set(ROZW_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Rozwiazania)
install(EXPORT RozwiazaniaDataAccess NAMESPACE Rozwiazania:: DESTINATION ${ROZW_CMAKE_DIR}
        FILE RozwiazaniaDataAccessTargets.cmake COMPONENT Development)
if(BUILD_GUI)
  install(EXPORT RozwiazaniaGui NAMESPACE Rozwiazania:: DESTINATION ${ROZW_CMAKE_DIR}
          FILE RozwiazaniaGuiTargets.cmake COMPONENT Development)
endif()
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/install/RozwiazaniaConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/RozwiazaniaConfig.cmake
                              INSTALL_DESTINATION ${ROZW_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/RozwiazaniaConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/RozwiazaniaConfig.cmake
              ${PROJECT_BINARY_DIR}/RozwiazaniaConfigVersion.cmake
        DESTINATION ${ROZW_CMAKE_DIR} COMPONENT Development)

# The .pc file finds the prefix from its own place, like the CMake package: the tree may be
# installed under any prefix (cmake --install --prefix, CPack's /usr) or moved.
if(TARGET ociembedded)
  file(RELATIVE_PATH ROZW_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
  string(REGEX REPLACE "/$" "" ROZW_PC_TO_PREFIX "${ROZW_PC_TO_PREFIX}")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/install/ociembedded.pc.in
                 ${PROJECT_BINARY_DIR}/ociembedded.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/ociembedded.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)
endif()

include(Packaging)
