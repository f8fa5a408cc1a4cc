# Runs a fuzz target over its corpus and then RUNS inputs from a fixed seed.
# The new inputs it keeps go to WORK, emptied first, so every run starts
# from the committed corpus alone and the source tree is never written.
#   cmake -DPROGRAM=... -DCORPUS=... -DWORK=... -DRUNS=... [-DOPTIONS=...] -P fixed_seed.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${PROGRAM} -seed=1 -runs=${RUNS} ${OPTIONS} -artifact_prefix=${WORK}/ ${WORK} ${CORPUS}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (${result}); the input that failed is in ${WORK}")
endif()
