// The music library's output on Windows: a looping streaming buffer on the game's own
// DirectSound device, so that music and effects share one mixer and one stream to the
// system. The buffer holds four segments of about 30 ms; DirectSound signals an event as the
// play cursor enters each one, and a worker thread of the output renders the segments the
// cursor has left; a lost buffer is restored and refilled by the stream's own rules. Music
// is rendered at the system's mix rate where the system tells it, which spares the mixer a
// resampling step. Stopping the buffer silences it at once.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <optional>

#include "direct_sound_stream_buffer.h"
#include "midi/music_output.h"
#include "segment_streamer.h"

struct IDirectSound;
struct IDirectSoundBuffer;

class DirectSoundMusicOutput final : public midi::MusicOutput {
public:
    static constexpr std::uint32_t kSegments = 4;
    static constexpr std::uint32_t kSegmentMilliseconds = 30;

    DirectSoundMusicOutput() = default;
    ~DirectSoundMusicOutput() override;

    DirectSoundMusicOutput(const DirectSoundMusicOutput&) = delete;
    DirectSoundMusicOutput& operator=(const DirectSoundMusicOutput&) = delete;

    // The device to play on (the sound bank's), kept alive by a reference of the output's own
    // until it is attached again or the output goes. Without one, open fails.
    void attach(IDirectSound* device);

    std::optional<std::uint32_t> preferredSampleRate() const override { return mixRate_; }
    bool open(std::int32_t device, std::uint32_t sampleRate, std::uint32_t channels) override;
    bool start(midi::PcmSource& source) override;
    void stop() override;
    void close() override;

    // Times the worker woke too late to stay ahead of the play cursor: a gap heard in the
    // music. Counted since open, as are the segments rendered.
    std::uint32_t underruns() const { return underruns_.load(); }
    std::uint32_t buffersPlayed() const {
        return streamer_ ? streamer_->segmentsWritten() : buffersPlayedBeforeClose_;
    }

private:
    static DWORD WINAPI workerMain(LPVOID self);
    void work();
    void releaseBuffer();

    IDirectSound* device_ = nullptr;
    std::optional<std::uint32_t> mixRate_;
    IDirectSoundBuffer* buffer_ = nullptr;
    HANDLE segmentEntered_ = nullptr;  // signalled by DirectSound at every segment's start
    HANDLE stopRequested_ = nullptr;
    HANDLE worker_ = nullptr;
    // Made with the buffer, released before it.
    std::optional<DirectSoundStreamBuffer> streamBuffer_;
    std::optional<midi::SegmentStreamer> streamer_;
    std::atomic<std::uint32_t> underruns_{0};
    // The streamer goes with the buffer at close; its count stays readable until the next open.
    std::uint32_t buffersPlayedBeforeClose_ = 0;
};
