// The music library's output on the software mixer: music is rendered at the mixer's rate in
// stereo and mixed with the effects as the mixer's stream is rendered, on the same thread,
// so stopping needs no waiting.
#pragma once

#include "music_output.h"
#include "software_mixer.h"

class MixerMusicOutput final : public midi::MusicOutput {
public:
    explicit MixerMusicOutput(SoftwareMixer& mixer) : mixer_(mixer) {}
    ~MixerMusicOutput() override { close(); }

    MixerMusicOutput(const MixerMusicOutput&) = delete;
    MixerMusicOutput& operator=(const MixerMusicOutput&) = delete;

    std::optional<std::uint32_t> preferredSampleRate() const override {
        return mixer_.sampleRate();
    }
    // Only the mixer's own rate and stereo: the mixer converts no music.
    bool open(std::int32_t device, std::uint32_t sampleRate, std::uint32_t channels) override;
    bool start(midi::PcmSource& source) override;
    void stop() override;
    void close() override;

private:
    SoftwareMixer& mixer_;
    bool open_ = false;
};
