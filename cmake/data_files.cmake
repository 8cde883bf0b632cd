# The data files the game ships, read from the one list the rules ask for them by
# (game/rules/data_files.h, names like "data\\Chara.dds"): GAME_DATA_FILES holds their file
# names ("Chara.dds"), GAME_DATA_PATHS their paths under data/ of the source tree.
set(data_names_header ${PROJECT_SOURCE_DIR}/game/rules/data_files.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${data_names_header})
file(STRINGS ${data_names_header} data_name_lines REGEX "\"data[\\\\]+[^\"]+\"")
set(GAME_DATA_FILES)
foreach(line ${data_name_lines})
    string(REGEX MATCH "\"data[\\\\]+([^\"]+)\"" matched "${line}")
    list(APPEND GAME_DATA_FILES ${CMAKE_MATCH_1})
endforeach()
list(SORT GAME_DATA_FILES)
if(NOT GAME_DATA_FILES)
    message(FATAL_ERROR "no data file names found in ${data_names_header}")
endif()
set(GAME_DATA_PATHS ${GAME_DATA_FILES})
list(TRANSFORM GAME_DATA_PATHS PREPEND ${PROJECT_SOURCE_DIR}/data/)
