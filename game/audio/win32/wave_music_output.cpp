/*
 * Plays 16-bit PCM by cycling a fixed set of buffers between a worker thread and the wave device.
 * open prepares the buffers; start launches the worker, which fills and queues them all and then
 * refills those the device returns; stop ends the worker before it resets the device. The source
 * is rendered on the worker thread, so it must stay alive until stop returns. close stops first,
 * then unprepares the buffers and frees the device and the event.
 */
#include "wave_music_output.h"

#include <cstdio>

namespace {

// Whether the device has handed the buffer back. The device sets the flag on a thread of
// its own, so it is read atomically.
bool finished(WAVEHDR& header) {
    return (std::atomic_ref<DWORD>(header.dwFlags).load() & WHDR_DONE) != 0;
}

}  // namespace

WaveMusicOutput::~WaveMusicOutput() {
    close();
}

bool WaveMusicOutput::open(std::int32_t device, std::uint32_t sampleRate, std::uint32_t channels) {
    close();
    // Auto-reset: a wait consumes the signal, and one set while the worker is rendering is kept
    // for its next wait.
    bufferDone_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (bufferDone_ == nullptr) {
        return false;
    }
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = sampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(channels * 2);
    format.nAvgBytesPerSec = sampleRate * format.nBlockAlign;
    const UINT id = device < 0 ? WAVE_MAPPER : static_cast<UINT>(device);
    if (waveOutOpen(&device_, id, &format, reinterpret_cast<DWORD_PTR>(bufferDone_), 0,
                    CALLBACK_EVENT) != MMSYSERR_NOERROR) {
        // A failed open gives no handle to close, so only the event is left to release.
        device_ = nullptr;
        releaseDevice();
        return false;
    }
    channels_ = channels;
    // At 44100 Hz this is 1323 frames; with two channels, 2646 samples or 5292 bytes per buffer.
    framesPerBuffer_ = sampleRate * kBufferMilliseconds / 1000;
    // Sized once here, because the headers hold pointers into this storage until they are
    // unprepared.
    samples_.assign(kBuffers * framesPerBuffer_ * channels_, 0);
    for (std::size_t i = 0; i < kBuffers; ++i) {
        WAVEHDR& header = headers_[i];
        header = WAVEHDR{};
        header.lpData = reinterpret_cast<LPSTR>(samples_.data() + i * framesPerBuffer_ * channels_);
        header.dwBufferLength = framesPerBuffer_ * channels_ * sizeof(std::int16_t);
        if (waveOutPrepareHeader(device_, &header, sizeof header) != MMSYSERR_NOERROR) {
            releaseDevice();
            return false;
        }
    }
    underruns_ = 0;
    buffersPlayed_ = 0;
    return true;
}

bool WaveMusicOutput::start(midi::PcmSource& source) {
    if (device_ == nullptr) {
        return false;
    }
    stop();
    source_ = &source;
    stopping_ = false;
    // Opening the device or an earlier reset may have left the event set.
    ResetEvent(bufferDone_);
    worker_ = CreateThread(nullptr, 0, &WaveMusicOutput::workerMain, this, 0, nullptr);
    if (worker_ == nullptr) {
        source_ = nullptr;
        return false;
    }
    // Rendering is light, but it must not wait behind the game's frame when the machine is busy.
    SetThreadPriority(worker_, THREAD_PRIORITY_HIGHEST);
    return true;
}

DWORD WINAPI WaveMusicOutput::workerMain(LPVOID self) {
    static_cast<WaveMusicOutput*>(self)->work();
    return 0;
}

void WaveMusicOutput::fill(WAVEHDR& header) {
    source_->render(reinterpret_cast<std::int16_t*>(header.lpData), framesPerBuffer_);
    waveOutWrite(device_, &header, sizeof header);
}

void WaveMusicOutput::work() {
    for (WAVEHDR& header : headers_) {
        fill(header);
    }
    while (!stopping_) {
        WaitForSingleObject(bufferDone_, INFINITE);
        // One signal may stand for several finished buffers: refill every one that is back.
        std::size_t back = 0;
        // Counted before the refilling below, which queues buffers again and would hide an
        // underrun.
        for (WAVEHDR& header : headers_) {
            back += finished(header) ? 1 : 0;
        }
        if (back == kBuffers) {
            ++underruns_;
        }
        for (WAVEHDR& header : headers_) {
            // Checked before each buffer, so that a stop during refilling waits for the render in
            // progress and not for the rest.
            if (stopping_) {
                break;
            }
            if (finished(header)) {
                ++buffersPlayed_;
                fill(header);
            }
        }
    }
}

void WaveMusicOutput::stop() {
    if (worker_ == nullptr) {
        return;
    }
    // The worker finishes the render it may be in and ends; nothing else is waited for.
    stopping_ = true;
    // Wakes a worker that waits without a timeout; the flag is set first so that the worker sees
    // it on waking.
    SetEvent(bufferDone_);
    WaitForSingleObject(worker_, INFINITE);
    CloseHandle(worker_);
    worker_ = nullptr;
    source_ = nullptr;
    // Silence at once: every queued buffer is returned unplayed.
    waveOutReset(device_);
}

void WaveMusicOutput::close() {
    stop();
    if (device_ != nullptr) {
        char line[96];
        std::snprintf(line, sizeof line, "music output: %u buffers played, %u underruns\n",
                      static_cast<unsigned>(buffersPlayed_.load()),
                      static_cast<unsigned>(underruns_.load()));
        OutputDebugStringA(line);
    }
    releaseDevice();
}

void WaveMusicOutput::releaseDevice() {
    if (device_ != nullptr) {
        for (WAVEHDR& header : headers_) {
            // If open failed part way, the later headers were never prepared.
            if ((header.dwFlags & WHDR_PREPARED) != 0) {
                waveOutUnprepareHeader(device_, &header, sizeof header);
            }
        }
        waveOutClose(device_);
        device_ = nullptr;
    }
    if (bufferDone_ != nullptr) {
        CloseHandle(bufferDone_);
        bufferDone_ = nullptr;
    }
    samples_.clear();
}
