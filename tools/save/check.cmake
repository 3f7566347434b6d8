# roommate-save round trip: a save object written from JSON prints back as the same JSON, a
# damaged file is named on stderr with exit 1 while the good ones still print.
#   -DTOOL=roommate-save -DWORK=folder
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(json "{\"ini\": 1, \"kigenTap\": 138.0, \"ikeName\": [null, \"ニシノ\", \"ハルカ\"], \"gone\": {\"$null\": true}}")
file(WRITE "${WORK}/in.json" "${json}")

execute_process(COMMAND "${TOOL}" write "${WORK}/save" "${WORK}/in.json" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "write failed (${rc}): ${err}")
endif()
execute_process(COMMAND "${TOOL}" write "${WORK}/save" "${WORK}/in.json" dov_reserve1 RESULT_VARIABLE rc)
file(WRITE "${WORK}/save/dov_seco" "not amf3")

execute_process(COMMAND "${TOOL}" print "${WORK}/save" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(JSON prim GET "${out}" dov_prim)
string(JSON reserve GET "${out}" dov_reserve1)
string(JSON expected GET "{\"x\": ${json}}" x)
string(JSON same EQUAL "${prim}" "${expected}")
string(JSON same2 EQUAL "${reserve}" "${expected}")
string(JSON seco ERROR_VARIABLE missing GET "${out}" dov_seco)
if(NOT rc EQUAL 1 OR NOT same OR NOT same2 OR NOT missing OR NOT err MATCHES "dov_seco: damaged")
  message(FATAL_ERROR "print: exit ${rc}\nstdout:\n${out}\nstderr:\n${err}")
endif()

file(WRITE "${WORK}/list.json" "[1, 2]")
execute_process(COMMAND "${TOOL}" write "${WORK}/save" "${WORK}/list.json" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "one object")
  message(FATAL_ERROR "a list was written as a save (${rc}): ${err}")
endif()
