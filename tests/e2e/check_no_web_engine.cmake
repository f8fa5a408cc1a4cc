# Fails if a program's dynamic section names a library of the web engine or of
# Qt Quick and QML, which the browser pane's plug-in alone may need.
# Usage: cmake "-DPROGRAMS=<file>;<file>" -P check_no_web_engine.cmake
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND readelf -d "${program}" OUTPUT_VARIABLE section RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT section MATCHES "\\(NEEDED\\)")
    message(FATAL_ERROR "cannot read the dynamic section of ${program}")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" needed "${section}")
  foreach(line IN LISTS needed)
    if(line MATCHES "WebEngine|Quick|Qml|WebChannel|Positioning")
      message(FATAL_ERROR "${program} needs a library of the web engine: ${line}")
    endif()
  endforeach()
endforeach()
