// The sound bank: the game's short effects in a fixed table of 32 slots, each a platform
// buffer under the file name it was loaded from. A request starts the effect's own buffer,
// at most once a frame; while that buffer still sounds from an earlier start, each request
// plays a copy of it instead, so that the effect can overlap itself.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "services.h"
#include "sound_file_source.h"
#include "sound_output.h"
#include "sound_slot.h"
#include "window_handle.h"

class SoundBank final : public SoundService {
public:
    static constexpr std::int32_t kSlotCount = 32;

    // Every slot starts free. Both seams must outlive the bank.
    SoundBank(SoundOutput& output, SoundFileSource& files);
    // Releases every buffer, then the output.
    ~SoundBank() override;

    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // Opens the output for the main window (an HWND on Windows): 0, or 1 when no output can
    // be created, or 2 when it refuses the window. Called once, right after construction.
    std::int32_t initialize(WindowHandle window);

    // Clears every slot's once-per-frame mark.
    void beginFrame() override;

    // Loads the WAV file `name` into a slot named after it; 0 at once when a slot already
    // carries the name. Result codes in sound_load_result.h.
    std::int32_t load(const char* name) override;

    // Starts the effect `name`, loading it first if no slot carries the name. Failures are
    // silent: the request then plays nothing and marks nothing.
    void play(const char* name) override;

    // The first slot whose name equals `name` byte for byte, or -1.
    std::int32_t findSlot(std::string_view name) const;

    // A slot to receive a new buffer, or -1: the first free slot, else the first without a
    // buffer, else the first idle one (with `copiesOnly`, the first idle copy slot), whose
    // buffer is then released and its name cleared.
    std::int32_t findFreeSlot(bool copiesOnly);

    // Releases every slot's buffer and clears every name.
    void releaseAll();

    const SoundSlot& slot(std::int32_t index) const {
        return slots[static_cast<std::size_t>(index)];
    }

private:
    SoundSlot& slotAt(std::int32_t index) { return slots[static_cast<std::size_t>(index)]; }

    SoundOutput& output_;
    SoundFileSource& files_;
    SoundOutput* device = nullptr;  // the opened output, or null before (or without) one
    std::array<SoundSlot, kSlotCount> slots;
};
