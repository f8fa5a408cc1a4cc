# The product never turns Chromium's sandbox off: only the tests' environment
# does. Fails if a source of the program mentions a way to turn it off.
# Usage: cmake -DSOURCE_DIR=<repository> -P check_sandbox.cmake
file(GLOB_RECURSE sources
  "${SOURCE_DIR}/app/*" "${SOURCE_DIR}/ui/*" "${SOURCE_DIR}/core/*" "${SOURCE_DIR}/resources/*")
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "DISABLE_SANDBOX|no-sandbox|disable-setuid-sandbox|CHROMIUM_FLAGS")
  if(lines)
    list(APPEND found "${source}: ${lines}")
  endif()
endforeach()
if(found)
  list(JOIN found "\n" report)
  message(FATAL_ERROR "the program must not turn the browser sandbox off:\n${report}")
endif()
