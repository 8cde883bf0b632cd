#include "web_audio_stream.h"

#include <algorithm>

// The page's side, in web_glue.js.
extern "C" {
// Prepares the stream at `rate`; answers that rate, or 0 without Web Audio. The context
// itself is made at the visitor's first key press, click or touch.
int openAudioStream(int exposeForTests, int rate);
// Frames to render now: enough to keep ~100 ms queued while playing; otherwise the frames
// of the time passed since the last call (at most a second), which are then dropped.
int audioFramesWanted();
// Queues `frames` stereo frames at `samples` for playing, or drops them while not playing.
void sendAudio(const std::int16_t* samples, int frames);
}  // extern "C"

namespace {

constexpr std::uint32_t kBlockFrames = 2048;

}  // namespace

WebAudioStream::WebAudioStream(bool exposeForTests)
    : sampleRate_(static_cast<std::uint32_t>(
          openAudioStream(exposeForTests ? 1 : 0, static_cast<int>(kStreamRate)))),
      block_(2 * kBlockFrames) {}

void WebAudioStream::pump(SoftwareMixer& mixer) {
    if (sampleRate_ == 0) return;
    auto wanted = static_cast<std::uint32_t>(std::max(0, audioFramesWanted()));
    while (wanted > 0) {
        const std::uint32_t frames = std::min(wanted, kBlockFrames);
        mixer.render(block_.data(), frames);
        sendAudio(block_.data(), static_cast<int>(frames));
        wanted -= frames;
    }
}
