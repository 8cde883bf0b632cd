// Slot table, loading and the once-per-frame start rule of the sound bank.
#include "sound_bank.h"

#include "sound_load_result.h"
#include "wav_reader.h"

SoundBank::SoundBank(SoundOutput& output, SoundFileSource& files)
    : output_(output), files_(files) {}

SoundBank::~SoundBank() {
    // Every buffer belongs to the output, so all of them go before it.
    releaseAll();
    if (device != nullptr) {
        device->releaseOutput();
        device = nullptr;
    }
}

std::int32_t SoundBank::initialize(WindowHandle window) {
    const SoundOutput::OpenResult opened = output_.open(window);
    if (opened == SoundOutput::OpenResult::CannotCreate) return 1;
    device = &output_;  // from here on the output exists and is released at destruction
    if (opened == SoundOutput::OpenResult::RefusesWindow) return 2;
    for (SoundSlot& slot : slots) {
        slot.setName({});
        slot.playedThisFrame = 0;
    }
    return 0;
}

void SoundBank::beginFrame() {
    for (SoundSlot& slot : slots) slot.playedThisFrame = 0;
}

std::int32_t SoundBank::findSlot(std::string_view name) const {
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
        if (slot(i).name == name) return i;
    }
    return -1;
}

std::int32_t SoundBank::findFreeSlot(bool copiesOnly) {
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
        if (slot(i).name.empty()) return i;
    }
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
        if (slot(i).buffer == nullptr) return i;
    }
    // Every slot holds a buffer: reclaim the first idle one. A copy may only displace an idle
    // copy, never a sound; a load may displace either (the sound is read again when asked).
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
        SoundSlot& candidate = slotAt(i);
        if (device->isPlaying(candidate.buffer)) continue;
        if (copiesOnly && candidate.name != kCopySlotName) continue;
        device->releaseBuffer(candidate.buffer);
        candidate.buffer = nullptr;
        candidate.setName({});
        return i;
    }
    return -1;
}

void SoundBank::releaseAll() {
    for (SoundSlot& slot : slots) {
        if (slot.buffer != nullptr) {
            device->releaseBuffer(slot.buffer);
            slot.buffer = nullptr;
        }
        slot.setName({});
    }
}

std::int32_t SoundBank::load(const char* name) {
    const std::string_view key(name);
    if (findSlot(key) >= 0) return sound_load::kLoaded;

    // The chosen slot is free from here on, whatever becomes of the load.
    const std::int32_t index = findFreeSlot(false);
    if (index < 0) return sound_load::kNoSlot;

    const std::optional<std::vector<std::uint8_t>> file = files_.readAll(std::string(key));
    if (!file) return sound_load::kCannotOpen;
    const WavContents wav = readWav(*file);
    if (wav.result != sound_load::kLoaded) return wav.result;

    if (device == nullptr) return sound_load::kBufferRefused;
    SoundBuffer* buffer =
        device->createBuffer(wav.format, static_cast<std::uint32_t>(wav.samples.size()));
    if (buffer == nullptr) return sound_load::kBufferRefused;
    if (!device->fillBuffer(buffer, wav.samples)) {
        // An unfilled buffer would play noise: drop it and leave the slot free.
        device->releaseBuffer(buffer);
        return sound_load::kBufferRefused;
    }

    SoundSlot& slot = slotAt(index);
    slot.buffer = buffer;
    slot.setName(key);
    slot.playedThisFrame = 0;
    return sound_load::kLoaded;
}

void SoundBank::play(const char* name) {
    const std::string_view key(name);
    std::int32_t own = findSlot(key);
    if (own < 0) {
        if (load(name) != sound_load::kLoaded) return;
        own = findSlot(key);
        if (own < 0) return;
    }
    SoundSlot& ownSlot = slotAt(own);
    if (ownSlot.playedThisFrame != 0) return;
    // Only the empty name finds a slot without a buffer (the first free one): nothing to play.
    if (ownSlot.buffer == nullptr) return;

    SoundSlot* started = &ownSlot;
    if (device->isPlaying(ownSlot.buffer)) {
        const std::int32_t copyIndex = findFreeSlot(true);
        if (copyIndex < 0) return;
        SoundBuffer* copy = device->duplicate(ownSlot.buffer);
        if (copy == nullptr) return;  // the chosen slot stays free
        started = &slotAt(copyIndex);
        started->buffer = copy;
        started->setName(kCopySlotName);
    }
    device->start(started->buffer);
    started->playedThisFrame = 1;
}
