// A game's identity: when two replays hold the same game. Not the file's bytes, which can
// change without changing anything the rules do (counters that only drive sound and drawing,
// both directions held, a jump pressed with an empty gauge), but the start the rules were given
// and the path the player took through the world.
//
// The identity is the generator state at the start of play (every world object comes from it)
// and the player's position after every kSampleFrames-th play frame and after the last one,
// traced during the re-play that proves the record. Two identities are the same game when they
// share the start and more than half of the longer path's samples lie within kSampleReach
// pixels of the other's sample of the same index. So a game that follows another for most of
// its length and then parts from it, or that walks a few pixels beside it, is that game;
// games played apart part within a second or two and meet again only by chance, on a few
// samples of the hundreds a game of a minute or more holds.
//
// For a store: games can only be the same when they share the start, and the shorter path must
// hold more than half as many samples as the longer one, so an index on (start, sample count)
// with sampleCountsThatCanMatch finds every candidate, and the comparison stops as soon as
// too many samples disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player.h"

namespace game_identity {
inline constexpr std::uint32_t kSampleFrames = 30;  // half a second of play
inline constexpr std::int32_t kSampleReach = 16;    // half a cell, on each axis
inline constexpr std::size_t kBytesPerSample = 4;   // x then y, signed 16-bit little-endian
}  // namespace game_identity

struct PathSample {
    std::int16_t x = 0;
    std::int16_t y = 0;

    friend bool operator==(const PathSample&, const PathSample&) = default;
};

struct GameIdentity {
    std::uint32_t startState = 0;  // the generator's state at the start of play
    std::vector<PathSample> path;  // never empty for a game that was played

    friend bool operator==(const GameIdentity&, const GameIdentity&) = default;
};

// Traces the player's path while a game is re-played: call after every play frame.
class PathTracer {
public:
    void afterPlayFrame(const Player& player);
    // The path so far, with the last frame's position unless it was just sampled.
    std::vector<PathSample> path() const;

private:
    std::vector<PathSample> samples_;
    std::uint32_t frames_ = 0;
    PathSample last_;
};

// Whether two identities are the same game, as described above.
bool isSameGame(const GameIdentity& a, const GameIdentity& b);

// The sample counts a stored path may have to be the same game as one of `count` samples.
struct SampleCountRange {
    std::uint32_t lowest = 0;
    std::uint32_t highest = 0;
};
SampleCountRange sampleCountsThatCanMatch(std::size_t count);

// The path as stored: kBytesPerSample bytes a sample. Decoding refuses any other length.
std::string encodePath(const std::vector<PathSample>& path);
std::optional<std::vector<PathSample>> decodePath(std::string_view bytes);
