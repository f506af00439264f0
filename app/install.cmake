# Installs the program's desktop entry and icons (the program itself is installed beside the
# target). Included from app/CMakeLists.txt.
include(GNUInstallDirs)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/rozwiazania.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(_size 48 256)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/rozwiazania-${_size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps
          RENAME rozwiazania.png)
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/rozwiazania.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
