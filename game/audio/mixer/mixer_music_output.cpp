/*
 * Attaches a music source to the mixer only once open has accepted the format; after a refusal,
 * start returns false and leaves the mixer alone.
 */
#include "mixer_music_output.h"

bool MixerMusicOutput::open(std::int32_t /*device*/, std::uint32_t sampleRate,
                            std::uint32_t channels) {
    open_ = sampleRate == mixer_.sampleRate() && channels == SoftwareMixer::kChannels;
    return open_;
}

bool MixerMusicOutput::start(midi::PcmSource& source) {
    if (!open_) return false;
    mixer_.setMusic(&source);
    return true;
}

void MixerMusicOutput::stop() { mixer_.setMusic(nullptr); }

void MixerMusicOutput::close() {
    stop();
    open_ = false;
}
