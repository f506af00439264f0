# The Debian packages, made by CPack from the install rules (scripts/package):
#   rozwiazania      component Runtime: the program and its run command, the SQL shell, the
#                    create-database tool, libociembedded.so.N, the demo scripts, desktop entry, icons
#   rozwiazania-dev  component Development: headers, the static layer libraries, the CMake package,
#                    ociembedded.pc and the libociembedded.so link
# Runtime dependencies come from dpkg-shlibdeps, so they name exactly the libraries the binaries
# link (Qt 6 Widgets, SQLite, libedit…).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rozwiazania)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Rozwiązania")
set(CPACK_PACKAGE_CONTACT "Rozwiązania developers <rozwiazania@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Solution registration on Oracle, and its data-access layer")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Runtime Development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME rozwiazania)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION database)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
# libociembedded.so.N is a public library: shlibs for packages built against it, and the ldconfig
# trigger.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "Solution registration program on Oracle, with an embedded Oracle-compatible client
 Students register their solutions to course tasks in an Oracle database. The
 package holds the program, its run command (rozwiazania-run, which starts it on
 a demo database), the SQL shell sqlshell, the create-database tool and
 libociembedded, an Oracle Call Interface library over an embedded SQLite
 database.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME rozwiazania-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "rozwiazania (= ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}), libc6-dev")
# Only find_package(Rozwiazania COMPONENTS Gui) needs Qt's development files.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_RECOMMENDS "qt6-base-dev")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "Development files of the Rozwiazania data-access layer and embedded client
 Headers and static libraries of the Oracle data-access layer, the component
 framework under it and its Qt layers, with a CMake package
 (find_package(Rozwiazania COMPONENTS DataAccess Gui)), and the C declarations
 and pkg-config file (ociembedded) of libociembedded.")

include(CPack)
