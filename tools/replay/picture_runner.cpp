#include "picture_runner.h"

#include "game.h"
#include "recording_services.h"
#include "reference_renderer.h"

std::vector<std::uint32_t> renderFrame(const ReplayScript& script, std::uint64_t frame,
                                       const std::string& dataRoot, const BakedGlyphs* glyphs,
                                       const std::string& scoreFilePath) {
    RecordingServices recording;
    ReferenceRenderer renderer(dataRoot, glyphs);
    Services services{renderer, renderer, recording.input, recording.sound, recording.music,
                      recording.pacer};
    Game game(services, scoreFilePath);
    game.random.seed(script.seed);
    game.loadResources();

    std::uint64_t done = 0;
    auto next = script.steps.begin();
    std::uint32_t leftInRun = next != script.steps.end() ? next->count : 0;
    while (done < frame) {
        std::uint32_t held = 0;
        if (next != script.steps.end()) {
            held = next->heldMask;
            if (--leftInRun == 0 && ++next != script.steps.end()) leftInRun = next->count;
        }
        recording.input.setHeld(held);
        game.step();
        recording.log.take();  // the call lines are not wanted here
        ++done;
    }
    return renderer.pixels();
}
