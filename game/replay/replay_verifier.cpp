// The re-play: start of play from the recorded state, then one step per recorded frame.
#include "replay_verifier.h"

#include <algorithm>

#include "game.h"
#include "held_cursor.h"
#include "quiet_services.h"
#include "replay_play.h"
#include "rules_version.h"

namespace {

// Re-plays recorded games and turns the results into a single answer. verifyRecord calls
// verifyReplayFile, which decodes the bytes, runs verifyReplay on each game in file order and
// folds the outcomes together. A refusal is a VerifyResult without an outcome, so callers test
// outcome before they use the rest. An identity can still accompany a refusal.
VerifyResult refuse(std::string reason) {
    VerifyResult refused;
    refused.refusal = std::move(reason);
    return refused;
}

// The high part decides first, so 1 0 beats 0 999999999. Equal scores answer false, which lets the
// earlier game keep its level on a tie.
bool higherScore(const ScoreRecord& a, const ScoreRecord& b) {
    return a.scoreHigh > b.scoreHigh || (a.scoreHigh == b.scoreHigh && a.scoreLow > b.scoreLow);
}

}  // namespace

VerifyResult verifyReplayFile(std::string_view bytes) {
    scorefile::ReplayFileReadResult read = scorefile::decodeReplayFile(bytes, kRulesVersion);
    if (read.games.empty()) return refuse(read.reason);
    VerifyResult result;
    ReplayOutcome together;
    for (std::size_t index = 0; index < read.games.size(); ++index) {
        VerifyResult game = verifyReplay(read.games[index]);
        // Taken before the outcome is tested, because a refused game that reached its game over
        // still carries an identity.
        if (game.identity) {
            if (index == 0) {
                result.identity = game.identity;
            } else {
                result.laterGames.push_back(*game.identity);
            }
        }
        if (!game.outcome) {
            // A lone game's result is returned as it stands, so its refusal gets no "game 1: "
            // prefix.
            if (read.games.size() == 1) return game;
            // What was re-played so far still names its games.
            result.refusal = "game " + std::to_string(index + 1) + ": " + game.refusal;
            // Outcomes of earlier games are dropped, since a refused file must not offer any as
            // proven; the identities stay.
            result.games.clear();
            return result;
        }
        const ReplayOutcome& o = *game.outcome;
        // The first game is taken without a comparison, so even a score of 0 0 sets the level.
        // Games of score 0 500, chain 3, level 4 and score 0 200, chain 9, level 2 together give
        // score 0 500, chain 9, level 4.
        if (index == 0 || higherScore(o.record, together.record)) {
            together.record.scoreHigh = o.record.scoreHigh;
            together.record.scoreLow = o.record.scoreLow;
            together.level = o.level;
        }
        together.record.maxChain = std::max(together.record.maxChain, o.record.maxChain);
        together.frames += o.frames;
        result.games.push_back(o);
    }
    result.outcome = together;
    return result;
}

// A score as recordText writes it.
std::string scoreNumber(const ScoreRecord& record) {
    return std::to_string(record.scoreHigh) + " " + std::to_string(record.scoreLow);
}

std::string unprovenHalves(const ReplayOutcome& proven, const ScoreRecord& record,
                           ScoreText scoreText) {
    std::string text;
    if (proven.record.scoreHigh != record.scoreHigh || proven.record.scoreLow != record.scoreLow) {
        text = "the score is not proven: the games reach score " + scoreText(proven.record) +
               ", the record is " + scoreText(record);
    }
    if (proven.record.maxChain != record.maxChain) {
        if (!text.empty()) text += "; ";
        text += "the chain is not proven: the games reach chain " +
                std::to_string(proven.record.maxChain) + ", the record is " +
                std::to_string(record.maxChain);
    }
    return text;
}

VerifyResult verifyRecord(std::string_view bytes, const ScoreRecord& record) {
    VerifyResult result = verifyReplayFile(bytes);
    if (!result.outcome) return result;
    if (std::string gap = unprovenHalves(*result.outcome, record); !gap.empty()) {
        // The games re-played correctly but prove another record, so the outcome goes while
        // identity and laterGames remain for naming the games.
        result.outcome.reset();
        result.games.clear();
        result.refusal = std::move(gap);
    }
    return result;
}

VerifyResult verifyReplay(const scorefile::Replay& replay) {
    if (replay.rulesVersion != kRulesVersion) {
        return refuse("recorded under rules version " + std::to_string(replay.rulesVersion) +
                      ", these are " + std::to_string(kRulesVersion));
    }
    const std::uint64_t total = replay.frameCount();
    // Checked before a game is built, so the loop below has a bounded length and at least one
    // frame to play.
    if (total == 0 || total > scorefile::kMaxReplayFrames) {
        return refuse(std::to_string(total) + " frames; a replay holds 1 to " +
                      std::to_string(scorefile::kMaxReplayFrames));
    }

    QuietServices quiet;
    PathTracer tracer;
    // Captures by reference and reads the path when called, so it must be called only after the
    // last traced frame.
    const auto identity = [&] { return GameIdentity{replay.start.generatorState, tracer.path()}; };
    // The re-play stops at the game over, before the screen that would write a score file.
    Game game(quiet.services);
    game.drawsPlay = false;
    enterReplayStart(game, replay.start);
    // This step runs the start of play and uses up no recorded frame; the first recorded buttons
    // belong to the step after it.
    game.step();

    std::uint32_t played = 0;
    for (ReplayCursor frames(replay.runs); !frames.ended();) {
        // The buttons must be set before the step, which polls and reads them.
        quiet.setHeld(frames.next());
        // Tested before stepping, because another step would run the game-over screen. If the
        // 480th of 500 frames ends the game, the next pass refuses with played at 480.
        if (game.scene == Scene::GameOver) {
            VerifyResult refused = refuse(overBeforeLastFrame(played, total));
            refused.identity = identity();
            return refused;
        }
        game.step();
        tracer.afterPlayFrame(game.player);
        ++played;
    }
    // The loop also ends when the frames run out, so the last one must itself have ended the game.
    // No identity is given here, as no game over was reached.
    if (game.scene != Scene::GameOver) {
        return refuse(inPlayAfterLastFrame(total));
    }

    ReplayOutcome outcome;
    outcome.record = recordOf(game);
    outcome.level = static_cast<std::uint32_t>(game.level);
    outcome.frames = played;
    // The level is compared separately because it is kept beside the record, not in it.
    if (!(outcome.record == replay.record) || outcome.level != replay.level) {
        VerifyResult refused =
            refuse("claims " + recordText(replay.record, replay.level) + ", the re-play reaches " +
                   recordText(outcome.record, outcome.level));
        refused.identity = identity();
        return refused;
    }
    VerifyResult proven;
    proven.outcome = outcome;
    proven.games = {outcome};
    proven.identity = identity();
    return proven;
}
