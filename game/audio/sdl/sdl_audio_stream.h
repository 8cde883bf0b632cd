// The desktop's sound output: one SDL audio device playing 16-bit stereo at the mixer's rate,
// fed from the main thread with PCM that the software mixer renders (effects and music). The
// mixer is only ever touched by the thread that runs the rules, so nothing here runs on SDL's
// audio thread: pump(), called once per frame, keeps about 100 ms of sound queued ahead.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "pcm_stream.h"
#include "software_mixer.h"

class SdlAudioStream final : public PcmStream {
public:
    static constexpr std::uint32_t kStreamRate = 48000;

    // Opens the default output device; see ready().
    SdlAudioStream();
    ~SdlAudioStream() override;

    SdlAudioStream(const SdlAudioStream&) = delete;
    SdlAudioStream& operator=(const SdlAudioStream&) = delete;

    // False when the system has no audio device that takes this stream.
    bool ready() const { return device_ != 0; }

    void pump(SoftwareMixer& mixer) override;

private:
    SDL_AudioDeviceID device_ = 0;
    std::vector<std::int16_t> block_;
};
