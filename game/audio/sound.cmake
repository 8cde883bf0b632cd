# Sound effects: the slot table of the sound bank and our WAV reader, all portable; the bank
# reaches the platform's audio through SoundOutput.
add_library(sound_logic STATIC
    ${CMAKE_CURRENT_SOURCE_DIR}/sound_bank.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/std_sound_file_source.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/wav_reader.cpp)
target_include_directories(sound_logic PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(sound_logic PUBLIC game_rules audio_files PRIVATE project_warnings)
