# The installed game runs from anywhere without the sources or the build tree: installed to a
# fresh prefix and started from another folder it draws the title; with its data moved away it
# stops with exit 2, naming the places it tried; ROOMMATE_DATA_DIR then finds the data.
#   -DBUILD=build folder -DWORK=scratch folder
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/elsewhere")
set(prefix "${WORK}/prefix")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}"
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}): ${err}")
endif()
file(WRITE "${WORK}/title.script" "at 24\nexpect-scene TitleScene\nsnap title.png\n")

function(run_installed expect_rc)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=ROOMMATE_DATA_DIR ${ARGN}
      "${prefix}/bin/roommate" --headless-png "${WORK}/elsewhere/last.png" --script "${WORK}/title.script"
    WORKING_DIRECTORY "${WORK}/elsewhere" RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc STREQUAL "${expect_rc}")
    message(FATAL_ERROR "installed run ${ARGN}: exit ${rc}, expected ${expect_rc}\n${err}")
  endif()
  set(err "${err}" PARENT_SCOPE)
endfunction()

run_installed(0)
if(NOT EXISTS "${WORK}/elsewhere/title.png")
  message(FATAL_ERROR "the installed game drew no title")
endif()

file(RENAME "${prefix}/share/roommate" "${WORK}/moved")
run_installed(2)
if(NOT err MATCHES "tried: ROOMMATE_DATA_DIR \\(not set\\); [^\n]*/prefix/share/roommate \\(no such folder\\)")
  message(FATAL_ERROR "the error does not name the places tried:\n${err}")
endif()

run_installed(0 ROOMMATE_DATA_DIR=${WORK}/moved)
