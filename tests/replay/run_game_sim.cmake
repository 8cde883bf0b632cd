# Runs game-sim --calls in a fresh directory with SCRIPT on standard input; checks the exit
# status, and when EXPECTED names a file, the output byte for byte. A bad script must print a
# message on standard error and nothing on standard output.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${GAME_SIM} --calls
                INPUT_FILE ${SCRIPT}
                OUTPUT_FILE ${WORK_DIR}/output
                ERROR_VARIABLE errors
                RESULT_VARIABLE status
                WORKING_DIRECTORY ${WORK_DIR})
if(NOT status EQUAL EXPECTED_STATUS)
    message(FATAL_ERROR "game-sim exited with ${status}, expected ${EXPECTED_STATUS}: ${errors}")
endif()
if(EXPECTED)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/output ${EXPECTED}
                    RESULT_VARIABLE different)
    if(different)
        message(FATAL_ERROR "output differs from ${EXPECTED} (see ${WORK_DIR}/output)")
    endif()
else()
    file(SIZE ${WORK_DIR}/output size)
    if(NOT size EQUAL 0 OR errors STREQUAL "")
        message(FATAL_ERROR "a bad script must give only a message on standard error")
    endif()
endif()
