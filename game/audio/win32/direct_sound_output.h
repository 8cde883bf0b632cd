// The sound bank's output on DirectSound: the device for the default output with priority
// co-operation for the main window, one secondary buffer per effect (filled through Lock and
// Unlock), its playing status, one-pass starts, duplicates that share the samples, and
// release of every buffer before the device.
#pragma once

#include "sound_output.h"

struct IDirectSound;

class DirectSoundOutput final : public SoundOutput {
public:
    DirectSoundOutput() = default;
    // Releases the device if the bank has not; buffers are always the bank's to release.
    ~DirectSoundOutput() override;

    DirectSoundOutput(const DirectSoundOutput&) = delete;
    DirectSoundOutput& operator=(const DirectSoundOutput&) = delete;

    OpenResult open(WindowHandle window) override;
    SoundBuffer* createBuffer(const WaveFormat& format, std::uint32_t byteCount) override;
    bool fillBuffer(SoundBuffer* buffer, std::span<const std::uint8_t> samples) override;
    bool isPlaying(SoundBuffer* buffer) override;
    void start(SoundBuffer* buffer) override;
    SoundBuffer* duplicate(SoundBuffer* buffer) override;
    void releaseBuffer(SoundBuffer* buffer) override;
    void releaseOutput() override;

    // The device, for the music to play on the same mixer; null until opened.
    IDirectSound* device() const { return device_; }

private:
    IDirectSound* device_ = nullptr;
};
