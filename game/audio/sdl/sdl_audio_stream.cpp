#include "sdl_audio_stream.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kBlockFrames = 1024;
constexpr std::uint32_t kFrameBytes = 2 * sizeof(std::int16_t);
// How much is kept queued: enough to ride out a late frame, little enough to hear a jump at once.
constexpr std::uint32_t kQueuedFrames = SdlAudioStream::kStreamRate / 10;

}  // namespace

SdlAudioStream::SdlAudioStream() : block_(kBlockFrames * SoftwareMixer::kChannels) {
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(kStreamRate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(SoftwareMixer::kChannels);
    wanted.samples = 1024;
    wanted.callback = nullptr;  // queued from the main thread
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

SdlAudioStream::~SdlAudioStream() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void SdlAudioStream::pump(SoftwareMixer& mixer) {
    if (device_ == 0) return;
    const std::uint32_t queued = SDL_GetQueuedAudioSize(device_) / kFrameBytes;
    std::uint32_t wanted = queued < kQueuedFrames ? kQueuedFrames - queued : 0;
    while (wanted > 0) {
        const std::uint32_t frames = std::min(wanted, kBlockFrames);
        mixer.render(block_.data(), frames);
        SDL_QueueAudio(device_, block_.data(), frames * kFrameBytes);
        wanted -= frames;
    }
}
