/*
 * Runs the real game over the script with one reference renderer in the first two service slots
 * and recording doubles in the others, then returns the renderer's pixels.
 */
#include "picture_runner.h"

#include "game.h"
#include "recording_services.h"
#include "reference_renderer.h"
#include "held_cursor.h"

std::vector<std::uint32_t> renderFrame(const ReplayScript& script, std::uint64_t frame,
                                       const std::string& dataRoot, const BakedGlyphs* glyphs,
                                       const std::string& scoreFilePath) {
    RecordingServices recording(scoreFilePath);
    ReferenceRenderer renderer(dataRoot, glyphs);
    Services services{renderer,        renderer,        recording.input, recording.sound,
                      recording.music, recording.pacer, recording.scores};
    Game game(services);
    game.random.seed(script.seed);
    game.loadResources();

    ScriptCursor cursor(script.steps);
    // With frame 0 no step runs, and the pixels are those left after loading.
    for (std::uint64_t done = 0; done < frame; ++done) {
        // The buttons must be set before the step that reads them.
        recording.input.setHeld(cursor.next());
        game.step();
        recording.log.take();  // the call lines are not wanted here
    }
    return renderer.pixels();
}
