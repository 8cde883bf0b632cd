// One entry of the sound bank's table: a buffer under a name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sound_output.h"

// The name of a slot that holds a copy of another slot's buffer, made so that an effect can
// overlap itself. No request looks a copy up by this name.
inline constexpr std::string_view kCopySlotName = "DupeWave";

// A slot is free (empty name, no buffer), a sound (the file name it was loaded under and
// that file's samples) or a copy slot (kCopySlotName and a copy of some sound's buffer).
// The buffer is created and released by the bank, never by the slot.
struct SoundSlot {
    virtual ~SoundSlot() = default;

    void setName(std::string_view newName) { name.assign(newName); }

    SoundBuffer* buffer = nullptr;
    std::string name;                  // bytes of any length; empty marks a free slot
    std::uint8_t playedThisFrame = 0;  // set when this slot's buffer started this frame
};
