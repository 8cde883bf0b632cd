// The PCM stream seam in a browser: the page's one Web Audio stream, an AudioContext at the
// stream's own rate (kStreamRate; the browser converts it to the device's), playing PCM that the
// software mixer renders here and sends to an AudioWorklet of ours (pcm-player.js) through its
// message port, or, where the page has no AudioWorklet (not a secure context), to a
// ScriptProcessorNode fed from the same queue. Browsers let sound start only once the visitor acts,
// so the context is made (and resumed) at the first key press, click or touch.
//
// pump() keeps about 100 ms of sound queued ahead while the context runs; before that it
// advances the mixer by the time passed and drops the frames. Without Web Audio it does
// nothing (the game plays silently).
#pragma once

#include <cstdint>
#include <vector>

#include "pcm_stream.h"
#include "software_mixer.h"

class WebAudioStream final : public PcmStream {
public:
    static constexpr std::uint32_t kStreamRate = 48000;

    // Prepares the stream; `exposeForTests` makes it reachable as window.gameAudio.
    explicit WebAudioStream(bool exposeForTests);

    void pump(SoftwareMixer& mixer) override;

private:
    std::uint32_t sampleRate_ = 0;  // kStreamRate, or 0 without Web Audio
    std::vector<std::int16_t> block_;
};
