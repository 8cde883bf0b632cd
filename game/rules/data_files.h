// Names of the data files the rules ask the services for. Each name is also the key under
// which the service holds the loaded file. This is the one list of the game's data files:
// the builds read it (cmake/data_files.cmake) to ship and preload them.
#pragma once

namespace data_files {
inline constexpr const char kChara[] = "data\\Chara.dds";
inline constexpr const char kGauge[] = "data\\gauge.dds";
inline constexpr const char kMusic[] = "data\\bgm00.mid";
inline constexpr const char kCrashSound[] = "data\\crash16_c.wav";
inline constexpr const char kFallSound[] = "data\\fall00.wav";
inline constexpr const char kBellSound[] = "data\\bell10.wav";
inline constexpr const char kJumpSound[] = "data\\pyoro26.wav";
}  // namespace data_files
