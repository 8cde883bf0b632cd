// A DirectSound looping buffer of equal segments as the music stream writes it.
#pragma once

#include <cstdint>

#include "stream_buffer.h"

struct IDirectSoundBuffer;

class DirectSoundStreamBuffer final : public midi::StreamBuffer {
public:
    DirectSoundStreamBuffer(IDirectSoundBuffer& buffer, std::uint32_t bytesPerSegment)
        : buffer_(buffer), bytesPerSegment_(bytesPerSegment) {}

    Write write(std::uint32_t segment, const std::int16_t* samples) override;
    std::optional<std::uint32_t> playSegment() override;
    bool restore() override;
    bool playFromStart() override;
    void halt() override;

private:
    IDirectSoundBuffer& buffer_;
    std::uint32_t bytesPerSegment_;
};
