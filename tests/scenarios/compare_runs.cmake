# Runs two commands (arguments separated by "|") and fails unless they print the same, after
# dropping the wall-clock fields ("wallMs", "matchesPerSecond"). With GOLDEN set, compares the
# first command's output with that file instead. With REQUIRE set, the output must contain it.
# Differing outputs are left in OUT_DIR.
cmake_minimum_required(VERSION 3.25)

function(run_command command_line out_var)
  string(REPLACE "|" ";" argv "${command_line}")
  execute_process(COMMAND ${argv} OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT GOLDEN AND NOT rc EQUAL 0)
    message(FATAL_ERROR "exit ${rc}: ${argv}\n${err}")
  endif()
  string(REGEX REPLACE ",\"(wallMs|matchesPerSecond)\":[-0-9.e+]+" "" out "${out}")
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
  file(WRITE "${OUT_DIR}/first.out" "${first}")
  file(WRITE "${OUT_DIR}/second.out" "${second}")
  message(FATAL_ERROR "the outputs differ: see ${OUT_DIR}/first.out and "
                      "second.out")
endif()
