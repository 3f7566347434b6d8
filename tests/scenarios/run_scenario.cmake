# Runs one scenario: a fresh save folder (holding the starting save when one is given), the
# script on the headless game (or in the window), then the exit code, what stderr may hold, and
# the sheet of the run's snapshots.
#   -DROOMMATE=binary -DSAVE_TOOL=roommate-save -DAPP_SERVICE=roommate_appservice
#   -DSHEET_TOOL=contact_sheet -DSCRIPT=file -DWORK=folder
#   [-DWINDOW=WxH] [-DEXPECT_EXIT=0] [-DEXPECT_STDERR=regex] [-DVALUES=NAME=VALUE|NAME=VALUE...]
#
# VALUES (a case of NAME.cases) go to the script as --set NAME=VALUE, and each ${NAME} of the
# starting save is replaced by its value before the save is written; save=FILE names the
# starting save in the script's folder instead of NAME.save.json.
#
# Beside the script NAME.script: NAME.save.json, the starting save; NAME.stderr, the lines
# stderr may hold: every line must match one of its patterns (one regular expression a line,
# blank lines and lines starting with # left out; an empty file allows nothing); without that
# file every line must be a refused request of the app service.
# A scenario expected to fail (EXPECT_EXIT not 0) is checked by EXPECT_STDERR instead.
foreach(var ROOMMATE SAVE_TOOL APP_SERVICE SHEET_TOOL SCRIPT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_scenario: ${var} is not set")
  endif()
endforeach()
if(NOT DEFINED EXPECT_EXIT)
  set(EXPECT_EXIT 0)
endif()
string(REGEX REPLACE "\\.script$" "" stem "${SCRIPT}")
if(EXISTS "${stem}.save.json")
  set(SAVE_JSON "${stem}.save.json")
endif()
if(EXISTS "${stem}.stderr")
  set(STDERR_RULES "${stem}.stderr")
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/save")

set(sets)
if(VALUES)
  string(REPLACE "|" ";" values "${VALUES}")
  # A case may start from another save of the script's folder: save=FILE.save.json.
  foreach(value IN LISTS values)
    if(value MATCHES "^save=(.+)$")
      get_filename_component(folder "${SCRIPT}" DIRECTORY)
      set(SAVE_JSON "${folder}/${CMAKE_MATCH_1}")
      if(NOT EXISTS "${SAVE_JSON}")
        message(FATAL_ERROR "the case's starting save ${SAVE_JSON} does not exist")
      endif()
    endif()
  endforeach()
  if(SAVE_JSON)
    file(READ "${SAVE_JSON}" save_text)
  endif()
  foreach(value IN LISTS values)
    list(APPEND sets --set "${value}")
    string(REGEX REPLACE "=.*" "" key "${value}")
    string(REGEX REPLACE "^[^=]*=" "" text "${value}")
    if(SAVE_JSON)
      string(REPLACE "\${${key}}" "${text}" save_text "${save_text}")
    endif()
  endforeach()
  if(SAVE_JSON)
    set(SAVE_JSON "${WORK}/start.save.json")
    file(WRITE "${SAVE_JSON}" "${save_text}")
  endif()
endif()

if(SAVE_JSON)
  execute_process(COMMAND "${SAVE_TOOL}" write "${WORK}/save" "${SAVE_JSON}"
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the starting save ${SAVE_JSON} could not be written (${rc}): ${err}")
  endif()
endif()

if(WINDOW)
  set(output --window-png "${WORK}/last.png" --window-size ${WINDOW})
else()
  set(output --headless-png "${WORK}/last.png")
endif()
execute_process(COMMAND "${ROOMMATE}" ${output} --script "${SCRIPT}" ${sets} --save-dir "${WORK}/save"
    --app-service "${APP_SERVICE}"
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL "${EXPECT_EXIT}")
  message(FATAL_ERROR "exit code ${rc}, expected ${EXPECT_EXIT}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(DEFINED EXPECT_STDERR AND NOT err MATCHES "${EXPECT_STDERR}")
  message(FATAL_ERROR "stderr does not match '${EXPECT_STDERR}':\n${err}")
endif()

if(EXPECT_EXIT STREQUAL "0")
  if(STDERR_RULES)
    file(STRINGS "${STDERR_RULES}" rules)
    list(FILTER rules EXCLUDE REGEX "^[ \t]*(#|$)")
  else()
    set(rules "^(http: 127\\.0\\.0\\.1:[0-9]+/|ad: http://127\\.0\\.0\\.1:[0-9]+/).*Couldn't connect to server$")
  endif()
  # One list item a line (semicolons in a line kept apart from the list's own).
  string(REPLACE ";" "<semicolon>" lines "${err}")
  string(REPLACE "\n" ";" lines "${lines}")
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      continue()
    endif()
    string(REPLACE "<semicolon>" ";" line "${line}")
    set(allowed FALSE)
    foreach(rule IN LISTS rules)
      if(line MATCHES "${rule}")
        set(allowed TRUE)
        break()
      endif()
    endforeach()
    if(NOT allowed)
      if(STDERR_RULES)
        set(by "the patterns of ${STDERR_RULES}")
      else()
        set(by "a refused request (the scenario has no NAME.stderr)")
      endif()
      message(FATAL_ERROR "stderr holds a line that is not ${by}:\n  ${line}\nstderr:\n${err}")
    endif()
  endforeach()
endif()

# The run at a glance: its snapshots in one sheet.
if(EXISTS "${WORK}/snapshots.txt")
  execute_process(COMMAND "${SHEET_TOOL}" --run "${WORK}/sheet.png" "${WORK}/snapshots.txt"
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the sheet of the run's snapshots could not be made (${rc}): ${err}")
  endif()
endif()
