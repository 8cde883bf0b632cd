// The version of the rules' behaviour that replays are recorded against. A replay re-plays to
// its record only under the very rules that recorded it, so every change to what the rules do
// with a seed and buttons (movement, collisions, scoring, spawning, the generator, the order of
// random draws) must raise this number: replays of older rules are then refused instead of
// re-playing to a wrong record. Changes to drawing or sound alone leave it as it is.
#pragma once

#include <cstdint>

inline constexpr std::uint16_t kRulesVersion = 1;
