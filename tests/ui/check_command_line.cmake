# --help and --version answer on standard output and exit 0, with no display
# at all; a wrong call complains on standard error and exits 2 (once the
# window system has taken out its own options, so this one has a display).
# cmake -DPROGRAM=... -DVERSION=... -P check_command_line.cmake
cmake_minimum_required(VERSION 3.25)
set(ENV{DISPLAY} "")
set(ENV{WAYLAND_DISPLAY} "")
set(ENV{QT_QPA_PLATFORM} "")

function(expect arguments status stdoutPattern stderrPattern)
  execute_process(COMMAND "${PROGRAM}" ${arguments} RESULT_VARIABLE result
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result STREQUAL "${status}" OR NOT out MATCHES "${stdoutPattern}"
     OR NOT err MATCHES "${stderrPattern}")
    message(FATAL_ERROR "orlavo2000 ${arguments}: status ${result}\nstdout: ${out}\nstderr: ${err}")
  endif()
endfunction()

expect("--help" 0 "^Usage: orlavo2000 \\[FILE\\.orl\\]\n.*--version" "^$")
expect("-h" 0 "^Usage: orlavo2000 " "^$")
expect("--version" 0 "^Orlavo 2000 ${VERSION}\n$" "^$")
set(ENV{QT_QPA_PLATFORM} offscreen)
expect("--frobnicate" 2 "^$" "orlavo2000: unknown option \"--frobnicate\"\nUsage: ")
