# game-sim end to end with replays, in a fresh directory: a script's game sets a new best, so
# score.rep appears beside score.dat; `--replay score.rep` must print exactly the record of
# score.dat; `--write-replay` must write that same game; a damaged replay must be refused with
# status 1 and a reason on standard error; `--write-replay` with NO_GAME_SCRIPT, which ends no
# game, must fail with status 1 and write nothing.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run_game_sim expected_status)
    execute_process(COMMAND ${GAME_SIM} ${ARGN}
                    INPUT_FILE ${SCRIPT}
                    OUTPUT_VARIABLE out
                    ERROR_VARIABLE err
                    RESULT_VARIABLE status
                    WORKING_DIRECTORY ${WORK_DIR})
    if(NOT status EQUAL expected_status)
        message(FATAL_ERROR "game-sim ${ARGN} exited with ${status}, expected ${expected_status}: ${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
endfunction()

run_game_sim(0 --write-replay first.rep)
foreach(name score.dat score.rep first.rep)
    if(NOT EXISTS ${WORK_DIR}/${name})
        message(FATAL_ERROR "${name} was not written")
    endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/first.rep ${WORK_DIR}/score.rep
                RESULT_VARIABLE different)
if(different)
    message(FATAL_ERROR "--write-replay and score.rep hold different games")
endif()

run_game_sim(0 --replay score.rep)
if(NOT out MATCHES "^record ([0-9]+) chain ([0-9]+) level ([0-9]+) frames ([0-9]+)\n$")
    message(FATAL_ERROR "unexpected output of --replay: '${out}'")
endif()
set(digits ${CMAKE_MATCH_1})
set(chain ${CMAKE_MATCH_2})
string(LENGTH "${digits}" length)
if(NOT length EQUAL 15)
    message(FATAL_ERROR "the score is not printed in fifteen digits: ${digits}")
endif()
string(SUBSTRING "${digits}" 0 6 high)
string(SUBSTRING "${digits}" 6 9 low)
math(EXPR high "${high} + 0")  # without leading zeros
string(REGEX REPLACE "^0+([0-9])" "\\1" low "${low}")

file(READ ${WORK_DIR}/score.dat stored)
string(REGEX REPLACE "[\r\n]+" ";" numbers "${stored}")
list(LENGTH numbers count)
if(NOT count EQUAL 4)
    message(FATAL_ERROR "score.dat is not four numbers: '${stored}'")
endif()
list(SUBLIST numbers 0 3 record)
string(REPLACE ";" " " record "${record}")
if(NOT "${high} ${low} ${chain}" STREQUAL "${record}")
    message(FATAL_ERROR "score.rep proves ${high} ${low} ${chain}, score.dat holds ${record}")
endif()
if(low EQUAL 0 AND high EQUAL 0)
    message(FATAL_ERROR "the script's game must score for its record to be new")
endif()

# A byte more than the replay holds.
execute_process(COMMAND ${CMAKE_COMMAND} -E copy ${WORK_DIR}/score.rep ${WORK_DIR}/padded.rep)
file(APPEND ${WORK_DIR}/padded.rep "x")
run_game_sim(1 --replay padded.rep)
if(NOT out STREQUAL "" OR NOT err MATCHES "refused: .*after the end")
    message(FATAL_ERROR "a padded replay must be refused with its reason, got '${out}' '${err}'")
endif()
run_game_sim(1 --replay missing.rep)

set(SCRIPT ${NO_GAME_SCRIPT})
run_game_sim(1 --write-replay none.rep)
if(EXISTS ${WORK_DIR}/none.rep OR NOT err MATCHES "no game")
    message(FATAL_ERROR "a script without a game over must write no replay: '${err}'")
endif()
