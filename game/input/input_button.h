// The twelve logical buttons the game asks about by number, and the keys behind them.
#pragma once

#include <array>
#include <cstdint>

enum class InputButton : std::int32_t {
    Left = 0,
    Right = 1,
    Up = 2,
    Down = 3,
    Button1 = 4,
    Button2 = 5,
    Button3 = 6,
    Button4 = 7,
    Button5 = 8,
    Button6 = 9,
    Button7 = 10,
    Button8 = 11,
};

inline constexpr std::int32_t kInputButtonCount = 12;
// Only the first eight buttons have keyboard keys; Button5 to Button8 are joystick-only.
inline constexpr std::int32_t kKeyedButtonCount = 8;
inline constexpr std::int32_t kKeySetCount = 3;

// Virtual-key codes of the keys the table uses; they name physical keys on every platform.
namespace virtual_keys {
inline constexpr std::uint32_t kReturn = 0x0D;
inline constexpr std::uint32_t kSpace = 0x20;
inline constexpr std::uint32_t kLeft = 0x25;
inline constexpr std::uint32_t kUp = 0x26;
inline constexpr std::uint32_t kRight = 0x27;
inline constexpr std::uint32_t kDown = 0x28;
inline constexpr std::uint32_t kA = 0x41;
inline constexpr std::uint32_t kX = 0x58;
inline constexpr std::uint32_t kZ = 0x5A;
inline constexpr std::uint32_t kNumpad2 = 0x62;
inline constexpr std::uint32_t kNumpad4 = 0x64;
inline constexpr std::uint32_t kNumpad6 = 0x66;
inline constexpr std::uint32_t kNumpad8 = 0x68;
}  // namespace virtual_keys

// The two keys of one logical button; key1 is asked first.
struct KeyPair {
    std::uint32_t key1;
    std::uint32_t key2;
};

// Keys of the logical buttons 0 to 7, indexed by button number.
using KeySet = std::array<KeyPair, kKeyedButtonCount>;

inline constexpr KeySet kDefaultKeySet = {{
    {virtual_keys::kNumpad4, virtual_keys::kLeft},   // Left
    {virtual_keys::kNumpad6, virtual_keys::kRight},  // Right
    {virtual_keys::kNumpad8, virtual_keys::kUp},     // Up
    {virtual_keys::kNumpad2, virtual_keys::kDown},   // Down
    {virtual_keys::kZ, virtual_keys::kSpace},        // Button1
    {virtual_keys::kX, virtual_keys::kReturn},       // Button2
    {virtual_keys::kA, virtual_keys::kA},            // Button3
    {virtual_keys::kA, virtual_keys::kA},            // Button4
}};

// Three key sets, all the same; the game itself only uses set 0.
inline constexpr std::array<KeySet, kKeySetCount> kKeyTable = {kDefaultKeySet, kDefaultKeySet,
                                                               kDefaultKeySet};
