// A game's identity: every variant of a played game that changes nothing the rules do, or
// changes only a little near its end, is that game; games played apart from one start never
// are; the path is traced, compared and stored as described.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_identity.h"
#include "game_variants.h"
#include "replay_verifier.h"

namespace {

namespace rb = scorefile::replay_buttons;
using scorefile::Replay;

constexpr std::uint32_t kSeed = 0x5EED1234u;

// A careful game of about forty seconds or more, the one every variant is made from.
const Replay& storedGame() {
    // Played once, on first use, and shared by the tests, so a test that wants to alter it must
    // work on a copy.
    static const Replay game =
        replayOfButtons(startAt(kSeed), playCarefully(startAt(kSeed), 2, 3000));
    return game;
}

GameIdentity identityOf(const std::string& bytes) {
    // A failed check here does not stop the caller: it goes on with an empty identity, whose path
    // matches nothing.
    const VerifyResult result = verifyReplayFile(bytes);
    EXPECT_TRUE(result.identity) << result.refusal;
    return result.identity.value_or(GameIdentity{});
}

GameIdentity identityOf(const Replay& replay) {
    // Goes through the encoded file, so the identity comes from the same bytes a stored replay
    // would have.
    return identityOf(scorefile::encodeReplay(replay));
}

TEST(GameIdentity, VariantsThatChangeNothingTheRulesDoOrOnlyItsEndAreTheSameGame) {
    const std::string storedBytes = scorefile::encodeReplay(storedGame());
    // With a sample every 30 frames, 1800 frames give at least 60 samples, enough for a small
    // change near the end to stay a minority.
    ASSERT_GE(storedGame().frameCount(), 1800u) << "the stored game should last half a minute";
    ASSERT_GT(storedGame().record.scoreLow, 0u);
    const GameIdentity stored = identityOf(storedBytes);
    EXPECT_EQ(stored.startState, kSeed);
    EXPECT_TRUE(isSameGame(stored, stored));
    std::vector<GameVariant> variants = sameGameVariants(storedGame());
    // A change this late leaves the path before it as it was, which is well over half of the
    // stored game.
    variants.push_back({"a few frames hold the jump at three quarters",
                        game_variants::changedNear(storedGame(), 0.75, 4, rb::kJump)});
    for (const GameVariant& variant : variants) {
        SCOPED_TRACE(variant.name);
        const std::string& bytes = variant.bytes;
        // Without this a variant that came out byte for byte equal would pass while testing
        // nothing.
        ASSERT_NE(bytes, storedBytes) << "not a variant";
        const GameIdentity identity = identityOf(bytes);
        // Asked in both directions, since the answer must not depend on which game was stored
        // first.
        EXPECT_TRUE(isSameGame(identity, stored));
        EXPECT_TRUE(isSameGame(stored, identity));
    }
}

TEST(GameIdentity, EveryStartVariantThatReplaysAlikeIsTheSameGame) {
    // The jump countdown is read by the rules, but often changes nothing in a game.
    const GameIdentity stored = identityOf(storedGame());
    const ReplayOutcome want = *verifyReplay(storedGame()).outcome;
    int alike = 0;
    // Tries 3 x 2 x 6 x 4 = 144 starts, all with the same seed and the same button runs.
    for (std::uint8_t tick = 0; tick <= 2; ++tick)
        for (std::uint8_t acting = 0; acting <= 1; ++acting)
            for (std::uint8_t anim = 0; anim <= 5; ++anim)
                for (std::uint8_t row = 0; row <= 3; ++row) {
                    Replay replay = storedGame();
                    replay.start = {kSeed, tick, acting, anim, row};
                    const VerifyResult result = verifyReplay(replay);
                    // Starts that are refused or reach another outcome are passed over, since the
                    // claim covers only those that replay alike.
                    if (!result.outcome || !(*result.outcome == want)) continue;
                    ++alike;
                    ASSERT_TRUE(result.identity);
                    EXPECT_TRUE(isSameGame(*result.identity, stored))
                        << int(tick) << int(acting) << int(anim) << int(row);
                }
    // 48 is 2 x 6 x 4, the combinations of acting, anim and row under one value of tick. The lower
    // bound also keeps the loop from passing with hardly anything compared.
    EXPECT_GE(alike, 48) << "every change of the sound and drawing bytes re-plays alike";
}

TEST(GameIdentity, GamesPlayedApartFromOneStartAreNeverTheSame) {
    // Within a seed all five games share the start state, so only their paths can tell them apart.
    // Each seed gives 10 pairs.
    for (const std::uint32_t seed : {kSeed, 0x00000001u, 0xCAFE0042u}) {
        std::vector<GameIdentity> games;
        for (std::uint32_t player = 1; player <= 5; ++player) {
            const Replay replay =
                replayOfButtons(startAt(seed), playCarefully(startAt(seed), player * 101, 2400));
            games.push_back(identityOf(replay));
        }
        for (std::size_t a = 0; a < games.size(); ++a) {
            for (std::size_t b = a + 1; b < games.size(); ++b) {
                SCOPED_TRACE("seed " + std::to_string(seed) + ", players " + std::to_string(a) +
                             " and " + std::to_string(b));
                EXPECT_FALSE(isSameGame(games[a], games[b]));
            }
        }
    }
}

// Paths of `count` samples, all at one place but those listed as elsewhere.
GameIdentity pathOf(std::size_t count, std::vector<std::size_t> elsewhere = {},
                    std::uint32_t start = kSeed) {
    GameIdentity identity{start, std::vector<PathSample>(count, PathSample{100, 200})};
    // Moves a sample 300 to the side, which is out of reach of the common place. The listed
    // indices must be below count.
    for (const std::size_t i : elsewhere) identity.path[i] = PathSample{400, 200};
    return identity;
}

TEST(GameIdentity, MoreThanHalfOfTheLongerPathMustAgree) {
    namespace gi = game_identity;
    struct Case {
        const char* name;
        GameIdentity a, b;
        bool same;
    };
    // Off by the full reach on x and y at once: each axis is held to the limit by itself, so this
    // still agrees.
    GameIdentity beside = pathOf(10);
    for (PathSample& s : beside.path)
        s = PathSample{100 + gi::kSampleReach, 200 - gi::kSampleReach};
    GameIdentity justOut = pathOf(10);
    // A single axis one past the limit is enough to disagree. The cast is needed because the sum
    // is an int and the field has 16 bits.
    for (PathSample& s : justOut.path) s.y = static_cast<std::int16_t>(200 + gi::kSampleReach + 1);
    // Twice the number of agreeing samples must exceed the length of the longer path. Six of ten
    // gives 12 > 10 and passes, five gives 10 and does not; likewise 6 against 11 passes and 6
    // against 12 fails. Two empty paths fail too, as 0 is not more than 0.
    const std::vector<Case> cases = {
        {"one sample each", pathOf(1), pathOf(1), true},
        {"another start", pathOf(10), pathOf(10, {}, kSeed + 1), false},
        {"six of ten agree", pathOf(10), pathOf(10, {0, 1, 2, 3}), true},
        {"five of ten agree", pathOf(10), pathOf(10, {0, 1, 2, 3, 4}), false},
        {"parted for the last four", pathOf(10), pathOf(10, {6, 7, 8, 9}), true},
        {"within reach on both axes", pathOf(10), beside, true},
        {"one pixel beyond reach", pathOf(10), justOut, false},
        {"the shorter is more than half as long", pathOf(11), pathOf(6), true},
        {"the shorter is half as long", pathOf(12), pathOf(6), false},
        {"an empty path", pathOf(0), pathOf(0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSameGame(c.a, c.b), c.same);
        EXPECT_EQ(isSameGame(c.b, c.a), c.same);
    }
}

TEST(GameIdentity, TheSampleCountRangeHoldsEveryPathThatCanBeTheSame) {
    for (const std::size_t count : {1u, 2u, 3u, 10u, 11u, 500u}) {
        const SampleCountRange range = sampleCountsThatCanMatch(count);
        // Runs past the upper end of the range so that both limits are tested. For a count of 10
        // the matching lengths are 6 to 19, and the loop goes on to 32.
        for (std::size_t other = 1; other <= 3 * count + 2; ++other) {
            const bool inRange = other >= range.lowest && other <= range.highest;
            // All samples lie at one place, so the two lengths alone decide the answer.
            EXPECT_EQ(isSameGame(pathOf(count), pathOf(other)), inRange)
                << count << " and " << other;
        }
    }
}

TEST(GameIdentity, ThePathIsSampledEveryHalfSecondAndAtTheLastFrame) {
    // Lengths around the 30-frame step: 29 gives only the last frame, 30 one sample, 31 two, and
    // 95 gives frames 30, 60, 90 and 95.
    for (const std::uint32_t frames : {1u, 29u, 30u, 31u, 95u}) {
        PathTracer tracer;
        Player player;
        for (std::uint32_t f = 1; f <= frames; ++f) {
            // The position carries the frame number, so each sample shows which frame it was taken
            // from.
            player.x = static_cast<std::int32_t>(f);
            player.y = -static_cast<std::int32_t>(f);
            tracer.afterPlayFrame(player);
        }
        std::vector<PathSample> want;
        for (std::uint32_t f = 30; f <= frames; f += 30)
            want.push_back({static_cast<std::int16_t>(f), static_cast<std::int16_t>(-f)});
        // When the last frame falls on a multiple of 30 it has its sample already and must not
        // appear twice.
        if (frames % 30 != 0)
            want.push_back({static_cast<std::int16_t>(frames), static_cast<std::int16_t>(-frames)});
        EXPECT_EQ(tracer.path(), want) << frames << " frames";
    }
}

TEST(GameIdentity, ThePathIsStoredExactly) {
    PathTracer tracer;
    Player player;
    player.x = 70000;  // beyond 16 bits: kept at the edge
    player.y = -70000;
    tracer.afterPlayFrame(player);
    const std::vector<PathSample> clamped = tracer.path();
    // Plain truncation to 16 bits would give 4464 and -4464, a place the player never was.
    EXPECT_EQ(clamped, (std::vector<PathSample>{{32767, -32768}}));

    const std::vector<PathSample> path = identityOf(storedGame()).path;
    // A played path, the extreme values and an empty path must each survive the round trip
    // unchanged.
    for (const auto& samples : {path, clamped, std::vector<PathSample>{}}) {
        const std::string bytes = encodePath(samples);
        EXPECT_EQ(bytes.size(), samples.size() * game_identity::kBytesPerSample);
        EXPECT_EQ(decodePath(bytes), samples);
    }
    // Each sample is x then y, low byte first, in two's complement: 0x0102 becomes 02 01 and -2
    // becomes FE FF.
    EXPECT_EQ(encodePath({{0x0102, -2}}), std::string("\x02\x01\xFE\xFF", 4));
    // Five bytes are not a whole number of four-byte samples, so decoding gives no path rather
    // than a shortened one.
    EXPECT_FALSE(decodePath(std::string(5, '\0')));
}

}  // namespace
