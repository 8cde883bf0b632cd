/*
 * Keeps each sound as samples at the output rate and sums the playing ones with the music, block
 * by block. Handles are matched by address against the owned buffers, so a null or unknown one is
 * refused or ignored, not dereferenced. start rewinds a buffer and marks it playing; from then on
 * only render moves its cursor, through addEffects, which clears the mark at the end.
 */
#include "software_mixer.h"

#include <algorithm>

#include "pcm_conversion.h"
#include "soft_limit.h"

struct SoftwareMixer::Buffer final : SoundBuffer {
    ~Buffer() override = default;

    WaveFormat format;
    std::uint32_t byteCount = 0;
    // Samples at the mixer's rate, in the format's channels; shared with duplicates.
    std::shared_ptr<std::vector<std::int16_t>> samples =
        std::make_shared<std::vector<std::int16_t>>();
    std::uint32_t cursor = 0;  // next frame to play
    bool playing = false;

    std::uint32_t frames() const {
        return static_cast<std::uint32_t>(samples->size() / format.channels);
    }
};

SoftwareMixer::SoftwareMixer(std::uint32_t sampleRate) : sampleRate_(sampleRate) {}

SoftwareMixer::~SoftwareMixer() = default;

SoundOutput::OpenResult SoftwareMixer::open(WindowHandle /*window*/) {
    // A stream in memory needs no device and no window.
    return OpenResult::Opened;
}

SoftwareMixer::Buffer* SoftwareMixer::find(SoundBuffer* handle) const {
    for (const auto& buffer : buffers_) {
        if (buffer.get() == handle) return buffer.get();
    }
    return nullptr;
}

SoundBuffer* SoftwareMixer::createBuffer(const WaveFormat& format, std::uint32_t byteCount) {
    if (!mixer::isPlayableFormat(format) || byteCount == 0) return nullptr;
    auto buffer = std::make_unique<Buffer>();
    buffer->format = format;
    buffer->byteCount = byteCount;
    // A new buffer holds silence of its full length until it is filled.
    const std::uint32_t frames =
        mixer::resampledLength(byteCount / format.blockAlign, format.samplesPerSec, sampleRate_);
    // One second at 22050 Hz gets 48000 frames on a 48000 Hz mixer, the same length that
    // fillBuffer's resampling produces.
    buffer->samples->assign(std::size_t{frames} * format.channels, std::int16_t{0});
    buffers_.push_back(std::move(buffer));
    return buffers_.back().get();
}

bool SoftwareMixer::fillBuffer(SoundBuffer* handle, std::span<const std::uint8_t> samples) {
    Buffer* buffer = find(handle);
    // Demanding the exact byte count keeps the frame count unchanged by a refill, so the cursors
    // of all buffers sharing these samples stay in range.
    if (buffer == nullptr || samples.size() != buffer->byteCount) return false;
    const std::vector<std::int16_t> decoded = mixer::decodeSamples(buffer->format, samples);
    // Written in place: duplicates share the samples and hear the new ones too.
    *buffer->samples = mixer::resample(decoded, buffer->format.channels,
                                       buffer->format.samplesPerSec, sampleRate_);
    return true;
}

bool SoftwareMixer::isPlaying(SoundBuffer* handle) {
    const Buffer* buffer = find(handle);
    return buffer != nullptr && buffer->playing;
}

void SoftwareMixer::start(SoundBuffer* handle) {
    Buffer* buffer = find(handle);
    if (buffer == nullptr || buffer->playing) return;
    buffer->cursor = 0;
    // Data shorter than one source frame yields no frames, and such a buffer is never marked as
    // playing.
    buffer->playing = buffer->frames() > 0;
}

SoundBuffer* SoftwareMixer::duplicate(SoundBuffer* handle) {
    const Buffer* original = find(handle);
    if (original == nullptr) return nullptr;
    auto copy = std::make_unique<Buffer>();
    copy->format = original->format;
    copy->byteCount = original->byteCount;
    // Copies the pointer, not the data, so the samples outlive the release of the original. The
    // copy's cursor and playing mark start fresh.
    copy->samples = original->samples;
    buffers_.push_back(std::move(copy));
    return buffers_.back().get();
}

void SoftwareMixer::releaseBuffer(SoundBuffer* handle) {
    std::erase_if(buffers_, [handle](const auto& buffer) { return buffer.get() == handle; });
}

// Invalidates every handle given out, but leaves the music source attached.
void SoftwareMixer::releaseOutput() { buffers_.clear(); }

std::size_t SoftwareMixer::soundingCount() const {
    return static_cast<std::size_t>(
        std::count_if(buffers_.begin(), buffers_.end(), [](const auto& b) { return b->playing; }));
}

void SoftwareMixer::addEffects(std::int32_t* sums, std::uint32_t frames) {
    for (const auto& buffer : buffers_) {
        if (!buffer->playing) continue;
        const std::vector<std::int16_t>& samples = *buffer->samples;
        const std::uint32_t channels = buffer->format.channels;
        // With 1024 frames asked for and 300 left, only 300 are added. The cursor never passes the
        // end, so the subtraction cannot wrap.
        const std::uint32_t count = std::min(frames, buffer->frames() - buffer->cursor);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t at = std::size_t{buffer->cursor + i} * channels;
            // A mono sound is heard equally on both sides.
            sums[2 * i] += samples[at];
            // For mono, channels - 1 is 0 and the left sample is read again; for stereo it picks
            // the right one.
            sums[2 * i + 1] += samples[at + channels - 1];
        }
        buffer->cursor += count;
        if (buffer->cursor >= buffer->frames()) buffer->playing = false;
    }
}

void SoftwareMixer::render(std::int16_t* out, std::uint32_t frames) {
    const std::size_t count = std::size_t{frames} * kChannels;
    // Without music nothing else clears the previous block's sums before the effects are added to
    // them.
    sums_.assign(count, 0);
    if (music_ != nullptr) {
        musicScratch_.resize(count);
        music_->render(musicScratch_.data(), frames);
        // This overwrites the sums, so it has to come before addEffects, which adds to them.
        std::copy(musicScratch_.begin(), musicScratch_.end(), sums_.begin());
    }
    addEffects(sums_.data(), frames);
    // Limiting waits until everything is summed in 32 bits: two samples of 30000 make 60000, which
    // 16 bits cannot hold.
    for (std::size_t i = 0; i < count; ++i) out[i] = synth::softLimit(sums_[i]);
}
