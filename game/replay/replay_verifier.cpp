// The re-play: start of play from the recorded state, then one step per recorded frame.
#include "replay_verifier.h"

#include "game.h"
#include "quiet_services.h"
#include "replay_play.h"
#include "rules_version.h"

namespace {

VerifyResult refuse(std::string reason) {
    return VerifyResult{std::nullopt, std::move(reason), std::nullopt};
}

}  // namespace

VerifyResult verifyReplayFile(std::string_view bytes) {
    scorefile::ReplayReadResult read = scorefile::decodeReplay(bytes, kRulesVersion);
    if (!read.replay) return refuse(read.reason);
    return verifyReplay(*read.replay);
}

VerifyResult verifyReplay(const scorefile::Replay& replay) {
    if (replay.rulesVersion != kRulesVersion) {
        return refuse("recorded under rules version " + std::to_string(replay.rulesVersion) +
                      ", these are " + std::to_string(kRulesVersion));
    }
    const std::uint64_t total = replay.frameCount();
    if (total == 0 || total > scorefile::kMaxReplayFrames) {
        return refuse(std::to_string(total) + " frames; a replay holds 1 to " +
                      std::to_string(scorefile::kMaxReplayFrames));
    }

    QuietServices quiet;
    PathTracer tracer;
    const auto identity = [&] { return GameIdentity{replay.start.generatorState, tracer.path()}; };
    // The re-play stops at the game over, before the screen that would write a score file.
    Game game(quiet.services, "");
    game.drawsPlay = false;
    enterReplayStart(game, replay.start);
    game.step();

    std::uint32_t played = 0;
    for (const scorefile::ButtonRun& run : replay.runs) {
        quiet.setHeld(heldMaskOf(run.buttons));
        for (std::uint32_t i = 0; i < run.frames; ++i) {
            if (game.scene == Scene::GameOver) {
                VerifyResult refused = refuse(overBeforeLastFrame(played, total));
                refused.identity = identity();
                return refused;
            }
            game.step();
            tracer.afterPlayFrame(game.player);
            ++played;
        }
    }
    if (game.scene != Scene::GameOver) {
        return refuse(inPlayAfterLastFrame(total));
    }

    ReplayOutcome outcome;
    outcome.record = recordOf(game);
    outcome.level = static_cast<std::uint32_t>(game.level);
    outcome.frames = played;
    if (!(outcome.record == replay.record) || outcome.level != replay.level) {
        VerifyResult refused =
            refuse("claims " + recordText(replay.record, replay.level) + ", the re-play reaches " +
                   recordText(outcome.record, outcome.level));
        refused.identity = identity();
        return refused;
    }
    return VerifyResult{outcome, {}, identity()};
}
