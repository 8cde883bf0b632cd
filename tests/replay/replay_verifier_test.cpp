// Re-playing recorded games: the replay of every game proves exactly its record, makes the same
// service calls as the game did, and any change to the file is refused or proves only what the
// re-play itself reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "recorded_session.h"
#include "replay_play.h"
#include "replay_verifier.h"
#include "rules_version.h"

namespace {

using scorefile::Replay;

// Reports the first differing line rather than the whole of two long texts.
void expectSameLines(const std::string& got, const std::string& want) {
    std::size_t at = 0;
    int line = 1;
    while (at < got.size() && at < want.size() && got[at] == want[at]) {
        if (got[at] == '\n') ++line;
        ++at;
    }
    // Only texts that both end here are equal. If one is merely the beginning of the other, the
    // walk stops at its end and the difference is still reported.
    if (at == got.size() && at == want.size()) return;
    const auto lineOf = [at](const std::string& text) {
        // The search starts before the differing character, so that a newline at that very place
        // is not taken for the start of its own line. For "ab\ncd" against "ab\nce" the difference
        // is at 4, the newline at 2, and the line shown is "cd".
        const std::size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        // On a last line without a newline the length becomes very large, and substr cuts it at
        // the end of the text.
        return text.substr(from, text.find('\n', from) - from);
    };
    ADD_FAILURE() << "first difference at line " << line << ":\n  got  " << lineOf(got)
                  << "\n  want " << lineOf(want);
}

// Games of several sessions, two of them several games long so that counters carried from
// one game into the next are part of what the replays must hold.
const std::vector<PlayedGame>& playedGames() {
    // Played once, on the first call, and shared by the tests, since playing the sessions is the
    // costly part. References into the vector stay valid for the whole run, and callers must leave
    // the games unchanged.
    static const std::vector<PlayedGame> games = [] {
        std::vector<PlayedGame> all;
        for (std::uint32_t session = 0; session < 6; ++session) {
            RecordedSession s(1000 + session * 7919);
            HumanLikeInput input(session);
            // Two sessions of five games and four of one make 14 games in all.
            const int count = session < 2 ? 5 : 1;
            for (int i = 0; i < count; ++i) all.push_back(s.playGame(input));
        }
        return all;
    }();
    return games;
}

// The game with the most points, so that bells, chains and scoring are in what is tested.
const PlayedGame& bestGame() {
    const auto& games = playedGames();
    // Where several games share the highest score, the earliest of them is returned, so the tests
    // work on the same game each time.
    return *std::max_element(games.begin(), games.end(),
                             [](const PlayedGame& a, const PlayedGame& b) {
                                 return a.record.scoreLow < b.record.scoreLow;
                             });
}

TEST(ReplayVerifier, EveryRecordedGameProvesExactlyItsRecord) {
    ASSERT_GT(bestGame().record.scoreLow, 0u) << "no game took a bell";
    for (const PlayedGame& game : playedGames()) {
        // What was recorded must first agree with what the session saw of the game. After that the
        // encoded bytes alone have to lead the verifier to the same record, level and frame count.
        EXPECT_EQ(game.replay.record, game.record);
        EXPECT_EQ(game.replay.level, game.level);
        EXPECT_EQ(game.replay.frameCount(), game.frames);
        EXPECT_EQ(game.replay.rulesVersion, kRulesVersion);

        const VerifyResult result = verifyReplayFile(scorefile::encodeReplay(game.replay));
        ASSERT_TRUE(result.outcome) << result.refusal;
        EXPECT_EQ(result.outcome->record, game.record);
        EXPECT_EQ(result.outcome->level, game.level);
        EXPECT_EQ(result.outcome->frames, game.frames);
    }
}

TEST(ReplayVerifier, TheRePlayMakesTheGamesServiceCalls) {
    // Drawing and sounds included: a replay shows the game as it was played.
    for (const PlayedGame& game : playedGames()) {
        RecordingServices rec("");
        Game replayed(rec.services);
        replayed.loadResources();
        // Taking the log empties it, so the calls made while loading are left out and the
        // comparison begins at the start of play.
        rec.log.take();
        enterReplayStart(replayed, game.replay.start);
        // The start of play takes one step of its own before the first recorded frame, so a game
        // of 100 frames is re-played in 101 steps. Without it each button would act one step
        // early.
        replayed.step();
        for (const scorefile::ButtonRun& run : game.replay.runs) {
            // A run stands for a stretch of frames with the same buttons, so they are set once and
            // held for all of its steps.
            rec.input.setHeld(heldMaskOf(run.buttons));
            for (std::uint32_t i = 0; i < run.frames; ++i) replayed.step();
        }
        expectSameLines(rec.log.take(), game.calls);
    }
}

TEST(ReplayVerifier, TheStartCarriesEveryCounterANewGameKeeps) {
    RecordingServices rec("");
    Game played(rec.services);
    // The tick and frame below get different values, so that swapping the two fields on the way
    // through the start would show.
    played.random.seed(0x12345678u);
    played.player.jumpTick = 0;
    played.player.jumpHeldFrames = 17;
    played.player.animTick = 4;
    played.player.animFrame = 3;
    const scorefile::ReplayStart start = replayStartOf(played);

    // A second game receives nothing but the start, and neither game is stepped, so the values
    // checked below can only have come through it.
    Game replayed(rec.services);
    enterReplayStart(replayed, start);
    EXPECT_EQ(replayed.scene, Scene::StartOfPlay);
    EXPECT_EQ(replayed.random.state(), 0x12345678u);
    EXPECT_EQ(replayed.player.jumpTick, 0);
    // Only whether the button was held has to survive, so 17 may come back as another number above
    // or below it but not as zero. The other counters must return exactly.
    EXPECT_NE(replayed.player.jumpHeldFrames, 0);
    EXPECT_EQ(replayed.player.animTick, 4);
    EXPECT_EQ(replayed.player.animFrame, 3);
}

TEST(ReplayVerifier, EveryChangedByteIsRefused) {
    const std::string good = scorefile::encodeReplay(bestGame().replay);
    for (std::size_t offset = 0; offset < good.size(); ++offset) {
        // The lowest bit, a middle bit, the top bit and the whole byte are flipped in turn. No
        // mask is zero, so the file differs from the good one each time, and the checksum's own
        // bytes are covered too.
        for (const std::uint8_t flip : {0x01, 0x10, 0x80, 0xFF}) {
            std::string bytes = good;
            bytes[offset] = static_cast<char>(bytes[offset] ^ flip);
            const VerifyResult result = verifyReplayFile(bytes);
            EXPECT_FALSE(result.outcome) << "byte " << offset << " xor " << int{flip};
            EXPECT_FALSE(result.refusal.empty());
        }
    }
}

TEST(ReplayVerifier, AChangeWithAMatchingChecksumProvesNoMoreThanItsRePlay) {
    // Someone who recomputes the checksum may make another game; what it proves is what that
    // game reaches. A changed claim (bytes 16 to 35: frames, score, chain, level) never passes.
    const Replay& original = bestGame().replay;
    const std::string good = scorefile::encodeReplay(original);
    // The checksum sits at the end and covers everything before it, so offsets below this are the
    // ones it must be computed over again.
    const std::size_t body = good.size() - scorefile::kReplayChecksumBytes;
    int refused = 0;
    for (std::size_t offset = 0; offset < body; ++offset) {
        for (const std::uint8_t flip : {0x01, 0x08, 0x80}) {
            std::string bytes = good;
            bytes[offset] = static_cast<char>(bytes[offset] ^ flip);
            const std::uint32_t crc = scorefile::crc32(std::string_view(bytes).substr(0, body));
            // The checksum is stored with its lowest byte first: 0x11223344 becomes 44 33 22 11.
            // In any other order each file would be refused for its checksum and the re-play would
            // not be reached.
            for (int i = 0; i < 4; ++i)
                bytes[body + static_cast<std::size_t>(i)] = static_cast<char>(crc >> (8 * i));
            SCOPED_TRACE("byte " + std::to_string(offset) + " xor " + std::to_string(flip));

            const VerifyResult result = verifyReplayFile(bytes);
            // Outside the claim either answer is allowed, since a changed start or button may
            // still give a whole game that reaches the same result.
            if (offset >= 16 && offset < 36) {
                EXPECT_FALSE(result.outcome);
            }
            if (!result.outcome) {
                ++refused;
                continue;
            }
            // An accepted file is decoded again so that the proven result is compared with the
            // claim in the changed bytes, not with the original game.
            const auto read = scorefile::decodeReplay(bytes, kRulesVersion);
            ASSERT_TRUE(read.replay);
            EXPECT_EQ(result.outcome->record, read.replay->record);
            EXPECT_EQ(result.outcome->level, read.replay->level);
            EXPECT_EQ(result.outcome->frames, read.replay->frameCount());
        }
    }
    EXPECT_GT(refused, 0);
}

TEST(ReplayVerifier, RefusesWhatIsNotAWholeGameUnderTheseRules) {
    const Replay& good = bestGame().replay;
    // Each edit works on a copy, so the cases do not add up and the shared game stays as it was
    // played.
    const auto edited = [&good](auto edit) {
        Replay r = good;
        edit(r);
        return r;
    };
    struct Case {
        const char* name;
        Replay replay;
        const char* reasonHas;
    };
    const Case cases[] = {
        {"other rules", edited([](Replay& r) { ++r.rulesVersion; }), "rules version"},
        {"no frames", edited([](Replay& r) { r.runs.clear(); }), "frames"},
        {"longer than the limit", edited([](Replay& r) {
             // This run alone is as long as the limit, so together with the game's own frames the
             // total goes over it.
             r.runs.push_back({0, scorefile::kMaxReplayFrames});
         }),
         "frames"},
        {"last frame missing", edited([](Replay& r) { --r.runs.back().frames; }), "still in play"},
        {"frames after the game over", edited([](Replay& r) { ++r.runs.back().frames; }),
         "game is over after"},
        {"score claimed higher", edited([](Replay& r) { ++r.record.scoreLow; }), "claims"},
        {"high part claimed", edited([](Replay& r) { ++r.record.scoreHigh; }), "claims"},
        {"chain claimed longer", edited([](Replay& r) { ++r.record.maxChain; }), "claims"},
        {"level claimed higher", edited([](Replay& r) { ++r.level; }), "claims"},
        {"another start", edited([](Replay& r) { r.start.generatorState ^= 0x10000u; }), ""},
    };
    // Taking a frame from a last run of one frame would leave an empty run, not just a shorter
    // game, so the case of the missing frame needs at least two.
    ASSERT_GT(good.runs.back().frames, 1u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The replay is handed over directly, without encoding, so no checksum takes part and the
        // refusal has to come from checking the replay or playing it.
        const VerifyResult result = verifyReplay(c.replay);
        EXPECT_FALSE(result.outcome);
        EXPECT_NE(result.refusal.find(c.reasonHas), std::string::npos) << result.refusal;
    }
}

TEST(ReplayVerifier, RefusesTruncatedOversizedAndForeignFiles) {
    const std::string good = scorefile::encodeReplay(bestGame().replay);
    // Each shorter length is tried, from the empty file up to one byte short of the whole.
    for (std::size_t length = 0; length < good.size(); ++length) {
        EXPECT_FALSE(verifyReplayFile(good.substr(0, length)).outcome) << length;
    }
    // A single extra byte is refused, and so is the same file twice over: two games in one file
    // have to be joined by the encoder for such files, not by appending.
    EXPECT_FALSE(verifyReplayFile(good + '\0').outcome);
    EXPECT_FALSE(verifyReplayFile(good + good).outcome);
    EXPECT_FALSE(verifyReplayFile(std::string(scorefile::kMaxReplayBytes + 1, '\0')).outcome);

    Replay other = bestGame().replay;
    other.rulesVersion = kRulesVersion + 1;
    // This file is well formed and its checksum matches, so only the version can be the reason,
    // and the refusal has to name the version found in the file.
    const VerifyResult result = verifyReplayFile(scorefile::encodeReplay(other));
    EXPECT_FALSE(result.outcome);
    EXPECT_NE(result.refusal.find("rules version " + std::to_string(kRulesVersion + 1)),
              std::string::npos)
        << result.refusal;
}

// Two recorded games of which the first has the higher score and the second the longer chain:
// a record whose halves come from different games.
struct SplitRecord {
    // Both point into the static vector of splitRecord and stay null when no pair was found, so a
    // test has to check before using them.
    const PlayedGame* scoreGame = nullptr;
    const PlayedGame* chainGame = nullptr;
    ScoreRecord record;
};

// The first such pair in sessions of twelve games, found by trying seeds.
SplitRecord splitRecord() {
    // Kept between calls, so a pair once found is not searched for again and the pointers handed
    // out remain valid.
    static std::vector<PlayedGame> games;
    const auto higher = [](const ScoreRecord& a, const ScoreRecord& b) {
        return a.scoreHigh > b.scoreHigh || (a.scoreHigh == b.scoreHigh && a.scoreLow > b.scoreLow);
    };
    for (std::uint32_t seed = 0; games.empty() && seed < 40; ++seed) {
        RecordedSession session(7000 + seed);
        HumanLikeInput input(seed);
        std::vector<PlayedGame> played;
        for (int i = 0; i < 12; ++i) played.push_back(session.playGame(input));
        for (const PlayedGame& s : played) {
            for (const PlayedGame& c : played) {
                // The empty check keeps the first pair while the loops run on. Both comparisons
                // are strict, so a game is not paired with itself: score 60 with chain 2 and score
                // 40 with chain 5 qualify, and give a record of 60 and 5.
                if (games.empty() && higher(s.record, c.record) &&
                    c.record.maxChain > s.record.maxChain) {
                    // Copied, because the session's own games are gone when the next seed is
                    // tried.
                    games = {s, c};
                }
            }
        }
    }
    SplitRecord split;
    if (games.empty()) return split;
    split.scoreGame = &games[0];
    split.chainGame = &games[1];
    split.record = games[0].record;
    split.record.maxChain = games[1].record.maxChain;
    return split;
}

TEST(ReplayVerifier, TwoGamesProveTheScoreOfOneAndTheChainOfTheOther) {
    const SplitRecord split = splitRecord();
    ASSERT_TRUE(split.scoreGame) << "no two games split a record";
    const PlayedGame& s = *split.scoreGame;
    const PlayedGame& c = *split.chainGame;
    // The order of the games in the file must not change what is proven, so both orders are tried.
    for (const bool scoreFirst : {true, false}) {
        SCOPED_TRACE(scoreFirst ? "score's game first" : "chain's game first");
        const std::string file = scoreFirst ? scorefile::encodeReplayFile({s.replay, c.replay})
                                            : scorefile::encodeReplayFile({c.replay, s.replay});
        const VerifyResult result = verifyRecord(file, split.record);
        ASSERT_TRUE(result.outcome) << result.refusal;
        EXPECT_EQ(result.outcome->record, split.record);
        EXPECT_EQ(result.outcome->level, s.level);  // the level of the game of the score
        // Frames are summed over both games, unlike the level, which comes from one of them.
        EXPECT_EQ(result.outcome->frames, s.frames + c.frames);
        ASSERT_EQ(result.games.size(), 2u);
        // The list of single results follows the order of the file, so the index changes with it.
        EXPECT_EQ(result.games[scoreFirst ? 0 : 1].record, s.record);
        EXPECT_EQ(result.games[scoreFirst ? 1 : 0].record, c.record);
    }
}

TEST(ReplayVerifier, ARefusalSaysWhichHalfOfTheRecordIsNotProven) {
    const SplitRecord split = splitRecord();
    ASSERT_TRUE(split.scoreGame) << "no two games split a record";
    const Replay& s = split.scoreGame->replay;
    const Replay& c = split.chainGame->replay;
    ScoreRecord higherScore = split.record;
    ++higherScore.scoreLow;
    // This game claims a chain one longer than it reaches, so it fails by itself before the record
    // is considered. Games are counted from 1 in the refusal.
    Replay altered = c;
    ++altered.record.maxChain;
    const struct {
        const char* name;
        std::string file;
        ScoreRecord record;
        const char* refusal;  // the whole text, or the start of it
    } cases[] = {
        {"the score's game alone", scorefile::encodeReplayFile({s}), split.record,
         "the chain is not proven: the games reach chain "},
        {"the chain's game alone", scorefile::encodeReplayFile({c}), split.record,
         "the score is not proven: the games reach score "},
        {"a score beyond both games", scorefile::encodeReplayFile({s, c}), higherScore,
         "the score is not proven"},
        {"the chain's game against a higher score", scorefile::encodeReplayFile({c}), higherScore,
         "the score is not proven"},
        {"the second game claims more than it reaches", scorefile::encodeReplayFile({s, altered}),
         split.record, "game 2: claims "},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const VerifyResult result = verifyRecord(k.file, k.record);
        EXPECT_FALSE(result.outcome);
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the refusal begins with the expected text.
        EXPECT_EQ(result.refusal.rfind(k.refusal, 0), 0u) << result.refusal;
    }
    // Both halves named when neither is proven.
    ScoreRecord neither = split.record;
    // One more than the best of the two games in each half, so neither game can prove either of
    // them.
    ++neither.scoreLow;
    ++neither.maxChain;
    const VerifyResult both = verifyRecord(scorefile::encodeReplayFile({s, c}), neither);
    EXPECT_NE(both.refusal.find("the score is not proven"), std::string::npos) << both.refusal;
    EXPECT_NE(both.refusal.find("the chain is not proven"), std::string::npos) << both.refusal;
}

}  // namespace
