# The product never turns Chromium's sandbox off: only the tests' environment
# does. The program may read the environment to learn whether the sandbox is
# already off there (one file, which writes no environment and passes no
# flags); any other mention of a way to turn it off fails.
# Usage: cmake -DSOURCE_DIR=<repository> -P check_sandbox.cmake
set(reader "${SOURCE_DIR}/ui/main_window/browser_pane_setup.cpp")
file(GLOB_RECURSE sources
  "${SOURCE_DIR}/app/*" "${SOURCE_DIR}/ui/*" "${SOURCE_DIR}/browser/*" "${SOURCE_DIR}/core/*"
  "${SOURCE_DIR}/resources/*")
set(found "")
foreach(source IN LISTS sources)
  if(source STREQUAL reader)
    file(STRINGS "${source}" lines REGEX "putenv|setenv|setEnvironment|QProcessEnvironment|appendSwitch|argv|disable-setuid-sandbox")
  else()
    file(STRINGS "${source}" lines REGEX "DISABLE_SANDBOX|no-sandbox|disable-setuid-sandbox|CHROMIUM_FLAGS")
  endif()
  if(lines)
    list(APPEND found "${source}: ${lines}")
  endif()
endforeach()
if(NOT EXISTS "${reader}")
  list(APPEND found "${reader} is missing: the check must be told where the environment is read")
endif()
if(found)
  list(JOIN found "\n" report)
  message(FATAL_ERROR "the program must not turn the browser sandbox off:\n${report}")
endif()
