# Background music: the music player and our own MIDI music library (file reader, tempo
# map, sequencer). Portable; the sound output it drives is a platform's MusicOutput.
add_library(music_logic STATIC
    ${CMAKE_CURRENT_SOURCE_DIR}/music_player.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/midi/midi_file.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/midi/midi_library.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/midi/music_files.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/midi/sequencer.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/midi/tempo_map.cpp)
target_include_directories(music_logic PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(music_logic PUBLIC game_rules audio_files PRIVATE project_warnings)
