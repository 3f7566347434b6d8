# Runs one scenario: a fresh save folder (holding the starting save when one is given), the
# script on the headless game, then the exit code and, when given, what stderr must say.
#   -DROOMMATE=binary -DSAVE_TOOL=roommate-save -DSCRIPT=file -DWORK=folder
#   [-DSAVE_JSON=file] [-DEXPECT_EXIT=0] [-DEXPECT_STDERR=regex]
foreach(var ROOMMATE SAVE_TOOL SCRIPT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_scenario: ${var} is not set")
  endif()
endforeach()
if(NOT DEFINED EXPECT_EXIT)
  set(EXPECT_EXIT 0)
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/save")

if(SAVE_JSON)
  execute_process(COMMAND "${SAVE_TOOL}" write "${WORK}/save" "${SAVE_JSON}"
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the starting save ${SAVE_JSON} could not be written (${rc}): ${err}")
  endif()
endif()

execute_process(COMMAND "${ROOMMATE}" --headless-png "${WORK}/last.png" --script "${SCRIPT}" --save-dir "${WORK}/save"
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL "${EXPECT_EXIT}")
  message(FATAL_ERROR "exit code ${rc}, expected ${EXPECT_EXIT}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(DEFINED EXPECT_STDERR AND NOT err MATCHES "${EXPECT_STDERR}")
  message(FATAL_ERROR "stderr does not match '${EXPECT_STDERR}':\n${err}")
endif()
