# Runs two commands (arguments separated by "|") and fails unless they print the same, after
# dropping the wall-clock fields ("wallMs", "matchesPerSecond"). With GOLDEN set, compares the
# first command's output with that file instead. With REQUIRE set, the output must contain it.
# With LAST_LINE set, only the last line of each output is compared (two scripts that play
# differently towards the same state).
# Every command must exit with EXIT (0 unless given): a run that prints the right lines and then
# crashes fails. Differing outputs are left in OUT_DIR.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED EXIT)
  set(EXIT 0)
endif()

function(run_command command_line out_var)
  string(REPLACE "|" ";" argv "${command_line}")
  execute_process(COMMAND ${argv} OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_VARIABLE err)
  # A signal gives a text ("Subprocess aborted"), never a number.
  if(NOT rc MATCHES "^[0-9]+$" OR NOT rc EQUAL EXIT)
    message(FATAL_ERROR "exited with \"${rc}\", not ${EXIT}: ${argv}\n${err}\n${out}")
  endif()
  string(REGEX REPLACE ",\"(wallMs|matchesPerSecond)\":[-0-9.e+]+" "" out "${out}")
  if(LAST_LINE)
    string(STRIP "${out}" out)
    string(REGEX REPLACE "^.*\n" "" out "${out}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

run_command("${FIRST}" first)
if(REQUIRE AND NOT first MATCHES "${REQUIRE}")
  message(FATAL_ERROR "the output has no ${REQUIRE}:\n${first}")
endif()
if(GOLDEN)
  file(READ "${GOLDEN}" second)
else()
  run_command("${SECOND}" second)
endif()
if(NOT first STREQUAL second)
  file(MAKE_DIRECTORY "${OUT_DIR}")
  file(WRITE "${OUT_DIR}/first.out" "${first}")
  file(WRITE "${OUT_DIR}/second.out" "${second}")
  message(FATAL_ERROR "the outputs differ: see ${OUT_DIR}/first.out and second.out")
endif()
