# Background music: the music player and our own MIDI music library (file reader, tempo
# map, sequencer, synthesiser). Portable; the PCM it renders goes to a platform's MusicOutput.
add_library(music_logic STATIC
    ${CMAKE_CURRENT_SOURCE_DIR}/music_player.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/midi/midi_file.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/midi/midi_library.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/midi/music_files.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/midi/sequencer.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/midi/song_renderer.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/midi/tempo_map.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/synth/envelope.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/synth/fixed_point.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/synth/instruments.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/synth/pitch_table.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/synth/synthesizer.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/synth/voice.cpp)
target_include_directories(music_logic PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(music_logic PUBLIC game_rules audio_files PRIVATE project_warnings)
