// The sound bank's output realised in software: each buffer is a block of 16-bit samples
// already converted to the mixer's rate, shared between a sound and its duplicates, each with
// a play cursor of its own. render() advances every sounding buffer and the music by the
// frames asked for and sums them into one interleaved stereo stream; the sum passes through
// the synthesiser's soft limit, so loud overlaps bend instead of clipping.
//
// Time is the stream's: a buffer sounds until render() has taken its last frame. A started
// buffer plays once from its start; starting one that is sounding changes nothing. Calls
// come from one thread, the one that also renders.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "music_output.h"
#include "sound_output.h"

class SoftwareMixer final : public SoundOutput {
public:
    static constexpr std::uint32_t kChannels = 2;

    explicit SoftwareMixer(std::uint32_t sampleRate);
    ~SoftwareMixer() override;

    SoftwareMixer(const SoftwareMixer&) = delete;
    SoftwareMixer& operator=(const SoftwareMixer&) = delete;

    OpenResult open(WindowHandle window) override;
    SoundBuffer* createBuffer(const WaveFormat& format, std::uint32_t byteCount) override;
    bool fillBuffer(SoundBuffer* buffer, std::span<const std::uint8_t> samples) override;
    bool isPlaying(SoundBuffer* buffer) override;
    void start(SoundBuffer* buffer) override;
    SoundBuffer* duplicate(SoundBuffer* buffer) override;
    void releaseBuffer(SoundBuffer* buffer) override;
    void releaseOutput() override;

    std::uint32_t sampleRate() const { return sampleRate_; }
    // The music stream mixed in from now on; null for none. It renders stereo at sampleRate.
    void setMusic(midi::PcmSource* music) { music_ = music; }
    bool hasMusic() const { return music_ != nullptr; }

    // The next `frames` frames of the mix, interleaved left and right.
    void render(std::int16_t* out, std::uint32_t frames);

    // Buffers that exist now, duplicates included; for checking that every one is released.
    std::size_t bufferCount() const { return buffers_.size(); }
    std::size_t soundingCount() const;

private:
    struct Buffer;
    Buffer* find(SoundBuffer* handle) const;
    void addEffects(std::int32_t* sums, std::uint32_t frames);

    std::uint32_t sampleRate_;
    std::vector<std::unique_ptr<Buffer>> buffers_;
    midi::PcmSource* music_ = nullptr;
    std::vector<std::int32_t> sums_;  // kept between calls: no allocation per block
    std::vector<std::int16_t> musicScratch_;
};
