#include "direct_sound_music_output.h"

#include <mmsystem.h>
#include <dsound.h>

#include <cstdio>

#include "system_mix_rate.h"

namespace {

// Audible while another window is active, like the effects; the play cursor as it is now;
// events at chosen positions.
constexpr DWORD kBufferFlags =
    DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLPOSITIONNOTIFY;

// A worker that has not woken for this long may have let the cursor pass what it wrote.
constexpr DWORD kStallMilliseconds =
    (DirectSoundMusicOutput::kSegments - 1) * DirectSoundMusicOutput::kSegmentMilliseconds;

// Should the device never signal a position, the worker still looks every other segment.
constexpr DWORD kLongestWait = 2 * DirectSoundMusicOutput::kSegmentMilliseconds;

}  // namespace

DirectSoundMusicOutput::~DirectSoundMusicOutput() {
    close();
    attach(nullptr);
}

void DirectSoundMusicOutput::attach(IDirectSound* device) {
    if (device) device->AddRef();
    if (device_) device_->Release();
    device_ = device;
    mixRate_ = device ? systemMixRate() : std::nullopt;
}

bool DirectSoundMusicOutput::open(std::int32_t /*device*/, std::uint32_t sampleRate,
                                  std::uint32_t channels) {
    // The device is the one the effects play on: the system's default output.
    close();
    if (device_ == nullptr || channels == 0) return false;
    const std::uint32_t framesPerSegment = sampleRate * kSegmentMilliseconds / 1000;
    const std::uint32_t bytesPerSegment = framesPerSegment * channels * sizeof(std::int16_t);
    segmentEntered_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    stopRequested_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (segmentEntered_ == nullptr || stopRequested_ == nullptr) {
        releaseBuffer();
        return false;
    }

    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = sampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(channels * 2);
    format.nAvgBytesPerSec = sampleRate * format.nBlockAlign;
    DSBUFFERDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = kBufferFlags;
    description.dwBufferBytes = kSegments * bytesPerSegment;
    description.lpwfxFormat = &format;
    if (FAILED(device_->CreateSoundBuffer(&description, &buffer_, nullptr)) || buffer_ == nullptr) {
        buffer_ = nullptr;
        releaseBuffer();
        return false;
    }

    IDirectSoundNotify* notify = nullptr;
    if (SUCCEEDED(
            buffer_->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)))) {
        DSBPOSITIONNOTIFY positions[kSegments];
        for (std::uint32_t i = 0; i < kSegments; ++i) {
            positions[i].dwOffset = i * bytesPerSegment;
            positions[i].hEventNotify = segmentEntered_;
        }
        notify->SetNotificationPositions(kSegments, positions);
        notify->Release();
    }
    streamBuffer_.emplace(*buffer_, bytesPerSegment);
    streamer_.emplace(*streamBuffer_, kSegments, framesPerSegment, channels);
    underruns_ = 0;
    buffersPlayedBeforeClose_ = 0;
    return true;
}

bool DirectSoundMusicOutput::start(midi::PcmSource& source) {
    if (!streamer_) return false;
    stop();
    ResetEvent(stopRequested_);
    ResetEvent(segmentEntered_);
    if (!streamer_->start(source)) return false;
    worker_ = CreateThread(nullptr, 0, &DirectSoundMusicOutput::workerMain, this, 0, nullptr);
    if (worker_ == nullptr) {
        streamer_->stop();
        return false;
    }
    // Rendering is light, but it must not wait behind the game's frame when the machine is busy.
    SetThreadPriority(worker_, THREAD_PRIORITY_HIGHEST);
    return true;
}

DWORD WINAPI DirectSoundMusicOutput::workerMain(LPVOID self) {
    static_cast<DirectSoundMusicOutput*>(self)->work();
    return 0;
}

void DirectSoundMusicOutput::work() {
    // A lost buffer signals no position: the wait's time limit then paces the recovery tries.
    const HANDLE events[] = {stopRequested_, segmentEntered_};
    DWORD lastLook = timeGetTime();
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(2, events, FALSE, kLongestWait);
        if (woken == WAIT_OBJECT_0 || woken == WAIT_FAILED) break;
        const DWORD now = timeGetTime();
        const bool stalled = now - lastLook > kStallMilliseconds;
        lastLook = now;
        if (stalled) ++underruns_;
        streamer_->service(stalled);
    }
}

void DirectSoundMusicOutput::stop() {
    if (worker_ == nullptr) return;
    // The worker finishes the segment it may be rendering and ends; then silence at once.
    SetEvent(stopRequested_);
    WaitForSingleObject(worker_, INFINITE);
    CloseHandle(worker_);
    worker_ = nullptr;
    streamer_->stop();
}

void DirectSoundMusicOutput::close() {
    stop();
    if (buffer_ != nullptr) {
        char line[96];
        std::snprintf(
            line, sizeof line, "music output: %u buffers played, %u underruns, %u recoveries\n",
            static_cast<unsigned>(buffersPlayed()), static_cast<unsigned>(underruns_.load()),
            static_cast<unsigned>(streamer_ ? streamer_->recoveries() : 0));
        OutputDebugStringA(line);
    }
    releaseBuffer();
}

void DirectSoundMusicOutput::releaseBuffer() {
    if (streamer_) buffersPlayedBeforeClose_ = streamer_->segmentsWritten();
    streamer_.reset();
    streamBuffer_.reset();
    if (buffer_ != nullptr) {
        buffer_->Release();
        buffer_ = nullptr;
    }
    for (HANDLE* event : {&segmentEntered_, &stopRequested_}) {
        if (*event != nullptr) CloseHandle(*event);
        *event = nullptr;
    }
}
