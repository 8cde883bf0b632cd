// Tracing, comparing and storing a game's path.
#include "game_identity.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace gi = game_identity;

namespace {

// Positions beyond 16 bits stick at the nearest limit instead of wrapping: 40000 becomes 32767,
// where a plain cast would give -25536.
std::int16_t clamped(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(
        value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

// The limit is inclusive on both axes, so 16 pixels apart is near and 17 is not. The 16-bit
// coordinates are widened to int before the subtraction, so it cannot overflow.
bool near(const PathSample& a, const PathSample& b) {
    return std::abs(a.x - b.x) <= gi::kSampleReach && std::abs(a.y - b.y) <= gi::kSampleReach;
}

}  // namespace

void PathTracer::afterPlayFrame(const Player& player) {
    ++frames_;
    last_ = PathSample{clamped(player.x), clamped(player.y)};
    if (frames_ % gi::kSampleFrames == 0) samples_.push_back(last_);
}

std::vector<PathSample> PathTracer::path() const {
    std::vector<PathSample> out = samples_;
    // After 75 frames the path holds frames 30, 60 and 75; after 60 it holds just 30 and 60, since
    // the last one is already in. With no frames played it is empty.
    if (frames_ % gi::kSampleFrames != 0) out.push_back(last_);
    return out;
}

bool isSameGame(const GameIdentity& a, const GameIdentity& b) {
    if (a.startState != b.startState) return false;
    const std::size_t shorter = std::min(a.path.size(), b.path.size());
    const std::size_t longer = std::max(a.path.size(), b.path.size());
    const std::size_t needed = longer / 2 + 1;  // more than half of the longer path
    // Two empty paths are never the same game, even with equal starts.
    if (longer == 0 || shorter < needed) return false;
    // With paths of 8 and 10 samples, 6 must be near, so 2 of the 8 compared may miss and the
    // third miss ends the comparison.
    std::size_t missesLeft = shorter - needed;
    for (std::size_t i = 0; i < shorter; ++i) {
        if (near(a.path[i], b.path[i])) continue;
        if (missesLeft == 0) return false;
        --missesLeft;
    }
    return true;
}

// A count of 10 gives 6 to 19. A count of 0 gives 1 to 0, a range that holds nothing, in line with
// isSameGame refusing empty paths.
SampleCountRange sampleCountsThatCanMatch(std::size_t count) {
    // Shorter > longer / 2: a longer path of up to 2 * count - 1, a shorter one of more
    // than count / 2.
    const std::uint64_t n = count;
    const std::uint64_t highest = n == 0 ? 0 : 2 * n - 1;
    return {static_cast<std::uint32_t>(n / 2 + 1),
            static_cast<std::uint32_t>(
                std::min<std::uint64_t>(highest, std::numeric_limits<std::uint32_t>::max()))};
}

std::string encodePath(const std::vector<PathSample>& path) {
    std::string out;
    out.reserve(path.size() * gi::kBytesPerSample);
    for (const PathSample& sample : path) {
        for (const std::int16_t value : {sample.x, sample.y}) {
            // Going through unsigned keeps the shift free of sign bits: -2 is stored as FE FF.
            const auto bits = static_cast<std::uint16_t>(value);
            out.push_back(static_cast<char>(bits & 0xFFu));
            out.push_back(static_cast<char>(bits >> 8));
        }
    }
    return out;
}

std::optional<std::vector<PathSample>> decodePath(std::string_view bytes) {
    // This check also keeps at(i + 2) inside the bytes. Empty input passes and decodes to an empty
    // path.
    if (bytes.size() % gi::kBytesPerSample != 0) return std::nullopt;
    const auto at = [bytes](std::size_t i) {
        const auto low = static_cast<std::uint8_t>(bytes[i]);
        const auto high = static_cast<std::uint8_t>(bytes[i + 1]);
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
    };
    std::vector<PathSample> path;
    path.reserve(bytes.size() / gi::kBytesPerSample);
    for (std::size_t i = 0; i < bytes.size(); i += gi::kBytesPerSample)
        path.push_back(PathSample{at(i), at(i + 2)});
    return path;
}
