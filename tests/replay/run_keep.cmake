# game-sim --keep end to end: a script whose second game raises only the chain leaves score.dat
# and score.rep in a fresh directory, and `--replay score.rep` proves both numbers of score.dat:
# the record line is exactly score.dat's record, then one line for each of the two games.
file(REMOVE_RECURSE ${WORK_DIR})

execute_process(COMMAND ${GAME_SIM} --keep ${WORK_DIR}/kept
                INPUT_FILE ${SCRIPT}
                OUTPUT_VARIABLE kept
                ERROR_VARIABLE err
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "game-sim --keep exited with ${status}: ${err}")
endif()
if(NOT kept MATCHES "^kept record ([0-9]+) chain ([0-9]+)\n$")
    message(FATAL_ERROR "unexpected output of --keep: '${kept}'")
endif()
set(kept_score ${CMAKE_MATCH_1})
set(kept_chain ${CMAKE_MATCH_2})

file(READ ${WORK_DIR}/kept/score.dat stored)
string(REGEX REPLACE "[\r\n]+" ";" numbers "${stored}")
list(GET numbers 1 low)
list(GET numbers 2 chain)
if(NOT kept_chain STREQUAL chain OR NOT kept_score MATCHES "^0+${low}$")
    message(FATAL_ERROR "--keep printed ${kept_score} chain ${kept_chain}, score.dat holds '${stored}'")
endif()

execute_process(COMMAND ${GAME_SIM} --replay ${WORK_DIR}/kept/score.rep
                OUTPUT_VARIABLE proven
                ERROR_VARIABLE err
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "game-sim refuses the kept score.rep: ${err}")
endif()
set(game "record ([0-9]+) chain ([0-9]+) level [0-9]+ frames [0-9]+\n")
if(NOT proven MATCHES "^${game}game 1 ${game}game 2 ${game}$")
    message(FATAL_ERROR "score.rep does not hold two proven games: '${proven}'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL kept_score OR NOT CMAKE_MATCH_2 STREQUAL kept_chain)
    message(FATAL_ERROR "score.rep proves ${CMAKE_MATCH_1} chain ${CMAKE_MATCH_2}, "
                        "score.dat holds ${kept_score} chain ${kept_chain}")
endif()
# The score from the first game, the chain from the second.
if(NOT CMAKE_MATCH_3 STREQUAL kept_score OR CMAKE_MATCH_4 STREQUAL kept_chain OR
   CMAKE_MATCH_5 STREQUAL kept_score OR NOT CMAKE_MATCH_6 STREQUAL kept_chain)
    message(FATAL_ERROR "the games do not split the record: '${proven}'")
endif()
