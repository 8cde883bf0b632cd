// The replay reader on any bytes: a replay it accepts is written back to the very same bytes
// (a game has one file), holds its frame count within the limit, and, when short enough to
// re-play here, either proves exactly the record it claims or is refused with a reason. Each
// input is read twice: as it is, and with a matching checksum put after it, so that the
// fuzzer reaches the fields and runs behind the checksum.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "replay_file.h"
#include "replay_verifier.h"
#include "rules_version.h"

namespace {

// Longer replays are read but not re-played, so that each input stays fast.
constexpr std::uint64_t kMaxFramesToRePlay = 3000;

void checkReplayBytes(std::string_view bytes) {
    const scorefile::ReplayReadResult read = scorefile::decodeReplay(bytes, kRulesVersion);
    FUZZ_CHECK(read.replay.has_value() == (read.error == scorefile::ReplayError::None));
    FUZZ_CHECK(read.replay.has_value() == read.reason.empty());
    if (!read.replay) return;

    const scorefile::Replay& replay = *read.replay;
    FUZZ_CHECK(scorefile::encodeReplay(replay) == bytes);
    const std::uint64_t frames = replay.frameCount();
    FUZZ_CHECK(frames >= 1 && frames <= scorefile::kMaxReplayFrames);
    FUZZ_CHECK(replay.level >= 1 && replay.level <= 99);

    if (frames <= kMaxFramesToRePlay) {
        const VerifyResult result = verifyReplay(replay);
        FUZZ_CHECK(result.outcome.has_value() == result.refusal.empty());
        if (result.outcome) {
            FUZZ_CHECK(result.outcome->record == replay.record);
            FUZZ_CHECK(result.outcome->level == replay.level);
            FUZZ_CHECK(result.outcome->frames == frames);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkReplayBytes(bytes);
    std::string sealed(bytes);
    const std::uint32_t crc = scorefile::crc32(bytes);
    for (int shift = 0; shift < 32; shift += 8) sealed += static_cast<char>((crc >> shift) & 0xFF);
    checkReplayBytes(sealed);
    return 0;
}
