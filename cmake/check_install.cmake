# Installs the build into a scratch folder and checks what a desktop needs:
# the program, its browser plug-in where the program looks for it, its desktop
# entry and an icon of every size the entry names.
# cmake -DBUILD_DIR=... -DPREFIX=... -DBINDIR=... -DPLUGIN_FROM_PROGRAM=... -P check_install.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(plugin "${PREFIX}/${BINDIR}/${PLUGIN_FROM_PROGRAM}/orlavo2000-browser.so")
if(NOT EXISTS "${plugin}")
  message(FATAL_ERROR "the browser plug-in is not where the program looks for it: ${plugin}")
endif()

set(entry "${PREFIX}/share/applications/orlavo2000.desktop")
foreach(path bin/orlavo2000 share/applications/orlavo2000.desktop)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

file(STRINGS "${entry}" lines)
foreach(expected "Type=Application" "Name=Orlavo 2000" "Exec=orlavo2000" "Icon=orlavo2000"
                 "Terminal=false")
  if(NOT expected IN_LIST lines)
    message(FATAL_ERROR "${entry} lacks the line \"${expected}\"")
  endif()
endforeach()
list(FILTER lines INCLUDE REGEX "^Categories=")
if(NOT lines MATCHES "Network;" OR NOT lines MATCHES "WebDevelopment;")
  message(FATAL_ERROR "${entry}: categories are \"${lines}\"")
endif()

foreach(size 16 32 48 64 128 256)
  set(icon "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/orlavo2000.png")
  if(NOT EXISTS "${icon}")
    message(FATAL_ERROR "not installed: ${icon}")
  endif()
endforeach()
