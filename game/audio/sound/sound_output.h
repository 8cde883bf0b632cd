// The seam between the sound bank and the platform's audio: the few primitives the bank
// needs. The Windows realisation wraps DirectSound; elsewhere the portable software mixer
// realises them and a platform stream (see pcm_stream.h) plays what it mixes; the tests use a
// scripted fake.
#pragma once

#include <cstdint>
#include <span>

#include "wave_format.h"
#include "window_handle.h"

// A platform sound buffer. The bank holds buffers as opaque handles and decides when each is
// released; only the output that made a buffer looks inside it or frees it.
class SoundBuffer {
protected:
    SoundBuffer() = default;
    virtual ~SoundBuffer() = default;

public:
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;
};

class SoundOutput {
public:
    enum class OpenResult {
        Opened,
        CannotCreate,   // no output exists afterwards
        RefusesWindow,  // the output exists but would not accept the window's cooperative level
    };

    virtual ~SoundOutput() = default;

    // Creates the output on the default device and binds it to `window` (the main window, an
    // HWND on Windows, passed through untouched). After any result but CannotCreate the
    // output exists and releaseOutput must be called once.
    virtual OpenResult open(WindowHandle window) = 0;

    // A new, silent buffer for `byteCount` bytes of samples in `format`, or null when the
    // platform refuses (an unsupported format, a size of zero, no memory).
    virtual SoundBuffer* createBuffer(const WaveFormat& format, std::uint32_t byteCount) = 0;

    // Copies `samples` (exactly the buffer's size) into the buffer. False when the buffer
    // cannot be written; the buffer then still exists and is the caller's to release.
    virtual bool fillBuffer(SoundBuffer* buffer, std::span<const std::uint8_t> samples) = 0;

    // Whether the buffer is sounding now. A status that cannot be had counts as not sounding.
    virtual bool isPlaying(SoundBuffer* buffer) = 0;

    // Plays the buffer once from the start of its samples to their end, without looping.
    virtual void start(SoundBuffer* buffer) = 0;

    // A second buffer sharing `buffer`'s samples with its own play position, so that both
    // can sound at once; null when the platform refuses.
    virtual SoundBuffer* duplicate(SoundBuffer* buffer) = 0;

    virtual void releaseBuffer(SoundBuffer* buffer) = 0;

    // Releases the output itself; every buffer must have been released before.
    virtual void releaseOutput() = 0;
};
