# CPack's External generator runs this with the staged files in CPACK_TEMPORARY_DIRECTORY:
# they become one ZIP whose entries sit in a folder named like the package.
if(NOT CPACK_GAME_PYTHON)
    message(FATAL_ERROR "making a package needs python3, which CMake did not find")
endif()
set(zip_file ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip)
execute_process(
    COMMAND ${CPACK_GAME_PYTHON} ${CPACK_GAME_ZIP_WRITER}
            ${CPACK_TEMPORARY_DIRECTORY} ${CPACK_PACKAGE_FILE_NAME} ${zip_file}
    RESULT_VARIABLE zip_status)
if(NOT zip_status EQUAL 0)
    message(FATAL_ERROR "writing ${zip_file} failed (${zip_status})")
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES ${zip_file})
