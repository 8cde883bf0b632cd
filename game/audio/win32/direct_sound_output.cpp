/*
 * Plays sound effects as one-shot DirectSound buffers on the default output device. open must
 * succeed before buffers can be made; each is then filled and started, and can be duplicated so
 * that a sound overlaps itself. Callers hold buffers only as SoundBuffer pointers, which are cast
 * back here without a check, and hand them back through releaseBuffer.
 */
#include "direct_sound_output.h"

#include <windows.h>

#include <mmsystem.h>
#include <dsound.h>

#include <algorithm>
#include <cstring>

namespace {

// What the bank holds: one DirectSound buffer.
class DirectSoundBuffer final : public SoundBuffer {
public:
    // Takes over the reference that creation or duplication returned, so there is no AddRef; the
    // destructor gives it back.
    explicit DirectSoundBuffer(IDirectSoundBuffer* buffer) : buffer_(buffer) {}
    ~DirectSoundBuffer() override { buffer_->Release(); }
    IDirectSoundBuffer* get() const { return buffer_; }

private:
    IDirectSoundBuffer* buffer_;
};

// The buffer must be non-null and come from createBuffer or duplicate, since the cast cannot
// detect another kind.
IDirectSoundBuffer* platformBuffer(SoundBuffer* buffer) {
    return static_cast<DirectSoundBuffer*>(buffer)->get();
}

// Volume control and the precise position are asked for and never used; global focus keeps
// the effects audible while another window is active.
constexpr DWORD kBufferFlags =
    DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_LOCDEFER;
// Pins the combined bits: 0x40000 + 0x10000 + 0x8000 + 0x80.
static_assert(kBufferFlags == 0x58080);

}  // namespace

DirectSoundOutput::~DirectSoundOutput() { releaseOutput(); }

SoundOutput::OpenResult DirectSoundOutput::open(WindowHandle window) {
    if (FAILED(DirectSoundCreate(nullptr, &device_, nullptr)) || device_ == nullptr) {
        device_ = nullptr;
        return OpenResult::CannotCreate;
    }
    // DirectSound wants the cooperative level set before buffers play. If the window is refused,
    // the device stays held until releaseOutput.
    if (FAILED(device_->SetCooperativeLevel(static_cast<HWND>(window), DSSCL_PRIORITY))) {
        return OpenResult::RefusesWindow;
    }
    return OpenResult::Opened;
}

SoundBuffer* DirectSoundOutput::createBuffer(const WaveFormat& format, std::uint32_t byteCount) {
    if (device_ == nullptr) {
        return nullptr;
    }
    WAVEFORMATEX waveFormat{};
    waveFormat.wFormatTag = format.formatTag;
    waveFormat.nChannels = format.channels;
    waveFormat.nSamplesPerSec = format.samplesPerSec;
    waveFormat.nAvgBytesPerSec = format.avgBytesPerSec;
    waveFormat.nBlockAlign = format.blockAlign;
    waveFormat.wBitsPerSample = format.bitsPerSample;
    waveFormat.cbSize = format.extraSize;

    // Zeroed because DirectSound expects the reserved field to be 0.
    DSBUFFERDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = kBufferFlags;
    description.dwBufferBytes = byteCount;
    description.lpwfxFormat = &waveFormat;
    IDirectSoundBuffer* buffer = nullptr;
    if (FAILED(device_->CreateSoundBuffer(&description, &buffer, nullptr)) || buffer == nullptr) {
        return nullptr;
    }
    return new DirectSoundBuffer(buffer);
}

bool DirectSoundOutput::fillBuffer(SoundBuffer* buffer, std::span<const std::uint8_t> samples) {
    IDirectSoundBuffer* target = platformBuffer(buffer);
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    if (FAILED(target->Lock(0, static_cast<DWORD>(samples.size()), &first, &firstBytes, &second,
                            &secondBytes, 0))) {
        return false;
    }
    // The whole buffer is locked from offset 0; the second region only exists after a wrap.
    const std::size_t intoFirst = std::min<std::size_t>(firstBytes, samples.size());
    // An empty span may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (intoFirst > 0) {
        std::memcpy(first, samples.data(), intoFirst);
    }
    const std::size_t rest = samples.size() - intoFirst;
    // If 1000 bytes met a first region of 600, the other 400 would go here, capped at the second
    // region's size.
    if (second != nullptr && rest > 0) {
        std::memcpy(second, samples.data() + intoFirst, std::min<std::size_t>(secondBytes, rest));
    }
    // Unlock needs the very pointers and sizes that Lock returned, not the byte counts copied.
    target->Unlock(first, firstBytes, second, secondBytes);
    return true;
}

bool DirectSoundOutput::isPlaying(SoundBuffer* buffer) {
    DWORD status = 0;
    if (FAILED(platformBuffer(buffer)->GetStatus(&status))) {
        return false;  // a status that cannot be had counts as not sounding
    }
    return (status & DSBSTATUS_PLAYING) != 0;
}

void DirectSoundOutput::start(SoundBuffer* buffer) {
    // Play does not restart a buffer that is still sounding; overlapping needs a duplicate.
    platformBuffer(buffer)->Play(0, 0, 0);  // one pass, no looping
}

// The copy shares the original's sample memory but has its own play position, so refilling either
// one changes both.
SoundBuffer* DirectSoundOutput::duplicate(SoundBuffer* buffer) {
    if (device_ == nullptr) {
        return nullptr;
    }
    IDirectSoundBuffer* copy = nullptr;
    if (FAILED(device_->DuplicateSoundBuffer(platformBuffer(buffer), &copy)) || copy == nullptr) {
        return nullptr;
    }
    return new DirectSoundBuffer(copy);
}

void DirectSoundOutput::releaseBuffer(SoundBuffer* buffer) {
    delete static_cast<DirectSoundBuffer*>(buffer);
}

// Clearing the pointer makes a second call harmless, as when the destructor follows an explicit
// release. Only this object's reference is dropped; a music output attached to the device keeps
// its own.
void DirectSoundOutput::releaseOutput() {
    if (device_ != nullptr) {
        device_->Release();
        device_ = nullptr;
    }
}
