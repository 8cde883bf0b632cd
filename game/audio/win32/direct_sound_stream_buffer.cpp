/*
 * Writes music into a looping DirectSound buffer one segment at a time and tells which segment is
 * being played, turning segment numbers into byte offsets and the play cursor back into a segment
 * number.
 */
#include "direct_sound_stream_buffer.h"

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <algorithm>
#include <cstring>

auto DirectSoundStreamBuffer::write(std::uint32_t segment, const std::int16_t* samples) -> Write {
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    // With 4096-byte segments, segment 2 locks bytes 8192 to 12287.
    const HRESULT locked = buffer_.Lock(segment * bytesPerSegment_, bytesPerSegment_, &part1,
                                        &bytes1, &part2, &bytes2, 0);
    if (locked == DSERR_BUFFERLOST) return Write::lost;
    if (FAILED(locked)) return Write::failed;
    // A segment never wraps round the buffer's end: the second part stays empty.
    std::memcpy(part1, samples, std::min<DWORD>(bytes1, bytesPerSegment_));
    buffer_.Unlock(part1, bytes1, part2, bytes2);
    return Write::written;
}

std::optional<std::uint32_t> DirectSoundStreamBuffer::playSegment() {
    DWORD playCursor = 0;
    if (FAILED(buffer_.GetCurrentPosition(&playCursor, nullptr))) return std::nullopt;
    // With 4096-byte segments, a cursor at 10000 is in segment 2.
    return playCursor / bytesPerSegment_;
}

// Restoring brings back the buffer's memory but not its sound, so the segments must be written
// again.
bool DirectSoundStreamBuffer::restore() { return SUCCEEDED(buffer_.Restore()); }

bool DirectSoundStreamBuffer::playFromStart() {
    buffer_.SetCurrentPosition(0);
    return SUCCEEDED(buffer_.Play(0, 0, DSBPLAY_LOOPING));
}

void DirectSoundStreamBuffer::halt() { buffer_.Stop(); }
