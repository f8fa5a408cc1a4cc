# Installs the build into a scratch folder and checks what a desktop needs:
# the program, its browser plug-in where the program looks for it, its desktop
# entry (taking a file), an icon of every size the entry names, and the MIME
# type of project files.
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
foreach(expected "Type=Application" "Name=Orlavo 2000" "Exec=orlavo2000 %f" "Icon=orlavo2000"
                 "Terminal=false" "MimeType=application/x-orlavo-project;")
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

# Project files: *.orl is a MIME type of its own, with the program's icon.
set(mime "${PREFIX}/share/mime/packages/orlavo2000.xml")
if(NOT EXISTS "${mime}")
  message(FATAL_ERROR "not installed: ${mime}")
endif()
file(READ "${mime}" mimeXml)
foreach(expected "<mime-type type=\"application/x-orlavo-project\">" "<glob pattern=\"*.orl\"/>"
                 "<icon name=\"orlavo2000\"/>")
  string(FIND "${mimeXml}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${mime} lacks ${expected}")
  endif()
endforeach()
# Where shared-mime-info is at hand, the file must also build a MIME database
# that knows the pattern and the icon.
find_program(UPDATE_MIME update-mime-database)
if(UPDATE_MIME)
  # Searched there, so that the tool has nothing to note about the folder.
  set(ENV{XDG_DATA_DIRS} "${PREFIX}/share")
  execute_process(COMMAND "${UPDATE_MIME}" "${PREFIX}/share/mime" RESULT_VARIABLE result
                  ERROR_VARIABLE complaint)
  if(NOT result EQUAL 0 OR NOT complaint STREQUAL "")
    message(FATAL_ERROR "update-mime-database: ${result} ${complaint}")
  endif()
  file(STRINGS "${PREFIX}/share/mime/globs2" globs REGEX ":application/x-orlavo-project:\\*\\.orl$")
  file(STRINGS "${PREFIX}/share/mime/icons" icons REGEX "^application/x-orlavo-project:orlavo2000$")
  if(NOT globs OR NOT icons)
    message(FATAL_ERROR "the MIME database built from ${mime} lacks the pattern or the icon")
  endif()
endif()
