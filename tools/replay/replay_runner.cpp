// The replay run and its report.
#include "replay_runner.h"

#include "held_cursor.h"
#include "recorded_game.h"
#include "recording_services.h"
#include "state_line.h"

std::optional<scorefile::Replay> runReplay(const ReplayScript& script, bool withCalls,
                                           const std::string& scoreFilePath, std::ostream& out) {
    // Declared before the game so that it outlives it, since the game works through these
    // services.
    RecordingServices recording(scoreFilePath);
    RecordedGame recorded(recording.services);
    Game& game = recorded.game();
    game.random.seed(script.seed);
    std::optional<scorefile::Replay> firstGame;

    std::uint64_t stepNumber = 0;
    // Takes the log even when the calls are not printed, so the text never piles up across steps.
    const auto report = [&] {
        const std::string calls = recording.log.take();
        if (withCalls) out << calls;
        out << formatStateLine(stepNumber, game) << '\n';
    };

    game.loadResources();
    report();
    for (ScriptCursor steps(script.steps); !steps.ended();) {
        recording.input.setHeld(steps.next());
        recorded.step();
        // Latches the first finished game; later ones in the same script leave it unchanged.
        if (!firstGame && recorded.recorder().lastGame()) {
            firstGame = recorded.recorder().lastGame();
        }
        // Counted before reporting: loading was step 0, so the first scripted step prints as 1.
        ++stepNumber;
        report();
    }
    out << formatObjectLines(game);
    return firstGame;
}
