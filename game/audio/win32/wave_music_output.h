// The music library's output on Windows: the system's wave output (waveOut), fed by a worker
// thread of its own. The device signals an event each time it finishes a buffer
// (CALLBACK_EVENT, so no waveOut call ever runs inside a driver callback); the worker wakes,
// renders the finished buffers again from the source and queues them. Four buffers of about
// 30 ms each keep some 90 ms queued ahead of what is heard.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "midi/music_output.h"

class WaveMusicOutput final : public midi::MusicOutput {
public:
    static constexpr std::size_t kBuffers = 4;
    static constexpr std::uint32_t kBufferMilliseconds = 30;

    WaveMusicOutput() = default;
    ~WaveMusicOutput() override;

    WaveMusicOutput(const WaveMusicOutput&) = delete;
    WaveMusicOutput& operator=(const WaveMusicOutput&) = delete;

    bool open(std::int32_t device, std::uint32_t sampleRate, std::uint32_t channels) override;
    bool start(midi::PcmSource& source) override;
    void stop() override;
    void close() override;

    // Times the device had played every queued buffer before the worker refilled one: a gap
    // heard in the music. Counted since open.
    std::uint32_t underruns() const { return underruns_.load(); }
    std::uint32_t buffersPlayed() const { return buffersPlayed_.load(); }

private:
    static DWORD WINAPI workerMain(LPVOID self);
    void work();
    void fill(WAVEHDR& header);
    void releaseDevice();

    HWAVEOUT device_ = nullptr;
    HANDLE bufferDone_ = nullptr;  // signalled by the device for every finished buffer
    HANDLE worker_ = nullptr;
    std::uint32_t channels_ = 0;
    std::uint32_t framesPerBuffer_ = 0;
    std::vector<std::int16_t> samples_;
    std::array<WAVEHDR, kBuffers> headers_{};
    midi::PcmSource* source_ = nullptr;  // set before the worker starts, cleared after it ends
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint32_t> underruns_{0};
    std::atomic<std::uint32_t> buffersPlayed_{0};
};
