# Installing the program and packaging it as a Debian package (make package).
if(ORLAVO_CORE_ONLY)
  return()
endif()
include(GNUInstallDirs)

set(ORLAVO_EXECUTABLE orlavo2000)
set(ORLAVO_ICON_NAME orlavo2000)
set(ORLAVO_MIME_TYPE application/x-orlavo-project)

if(TARGET ${ORLAVO_EXECUTABLE})
  install(TARGETS ${ORLAVO_EXECUTABLE} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The browser pane's plug-in, where the program looks for it (see the top
# CMakeLists.txt): the same place relative to the program whatever the prefix.
if(TARGET orlavo2000-browser)
  install(TARGETS orlavo2000-browser LIBRARY DESTINATION ${ORLAVO_PLUGIN_INSTALL_DIR})
endif()
if(TARGET orlavo2000-tools)
  install(TARGETS orlavo2000-tools LIBRARY DESTINATION ${ORLAVO_PLUGIN_INSTALL_DIR})
endif()

# The desktop entry and the hicolor icons.
configure_file(${PROJECT_SOURCE_DIR}/resources/orlavo2000.desktop.in
               ${PROJECT_BINARY_DIR}/orlavo2000.desktop @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/orlavo2000.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Project files (*.orl) as a MIME type of their own, so that a file manager
# shows them with the program's icon and opens them with the program.
configure_file(${PROJECT_SOURCE_DIR}/resources/orlavo2000-mime.xml.in
               ${PROJECT_BINARY_DIR}/orlavo2000-mime.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/orlavo2000-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME orlavo2000.xml)
foreach(size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${ORLAVO_ICON_NAME}.png)
endforeach()

# The package. dpkg-shlibdeps finds the libraries the programs and the browser
# plug-in link; what they load at run time is named here: Chromium's helper
# process of the browser pane, and the font that stands in for the windows' faces.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orlavo2000)
set(CPACK_PACKAGE_VENDOR "Orlavo Software")
set(CPACK_PACKAGE_CONTACT "Orlavo Software <author@orlavo.example.com>")
# The version the About window shows.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "announce a web site to 32 search engines and directories")
# Lines of the long description stay within 80 columns, as Debian asks.
set(CPACK_PACKAGE_DESCRIPTION
    "Orlavo 2000 keeps a web site's profile (contact details, title, address,
key words, description), builds one add-URL request per search engine and
loads the ticked engines' requests one after another in a web-browser pane.
Profiles are saved as INI project files (.orl).")
set(CPACK_PACKAGE_INSTALL_DIRECTORY orlavo2000)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6webenginecore6-bin, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# `cmake --install` into a scratch folder puts everything where a desktop looks.
add_test(NAME install_layout
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
                 -DPREFIX=${PROJECT_BINARY_DIR}/install-check
                 -DBINDIR=${CMAKE_INSTALL_BINDIR}
                 -DPLUGIN_FROM_PROGRAM=${ORLAVO_PLUGIN_DIR_FROM_PROGRAM}
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_install.cmake)
