// The page's one Web Audio stream: an AudioContext at the stream's own rate (kStreamRate; the
// browser converts it to the device's), playing PCM that the software mixer renders here and
// sends to an AudioWorklet of ours (pcm-player.js) through its message port, or, where the page
// has no AudioWorklet (not a secure context), to a ScriptProcessorNode fed from the same queue.
// Browsers let sound start only once the visitor acts, so the context is made (and resumed) at
// the first key press, click or touch.
//
// pump() is called once per display frame: while the context runs it keeps about 100 ms of
// sound queued ahead; before that it still advances the mixer by the time passed and drops
// the frames, so effects end and music moves on as if heard.
#pragma once

#include <cstdint>
#include <vector>

#include "software_mixer.h"

class WebAudioStream {
public:
    static constexpr std::uint32_t kStreamRate = 48000;

    // Prepares the stream; `exposeForTests` makes it reachable as window.gameAudio.
    explicit WebAudioStream(bool exposeForTests);

    // The rate the mixer must render at (kStreamRate); 0 when the browser has no Web Audio
    // (the game then plays silently).
    std::uint32_t sampleRate() const { return sampleRate_; }

    void pump(SoftwareMixer& mixer);

private:
    std::uint32_t sampleRate_ = 0;
    std::vector<std::int16_t> block_;
};
