// SILENT FOR NOW: the web build's sound and music services accept every call and play nothing.
// They hold the place of the Web Audio mixer and music stream, which are still to be written;
// until then the game in a browser makes no sound at all.
#pragma once

#include "services.h"

class SilentSound final : public SoundService {
public:
    void beginFrame() override {}
    std::int32_t load(const char* /*name*/) override { return 0; }
    void play(const char* /*name*/) override {}
};

class SilentMusic final : public MusicService {
public:
    std::int32_t load(const char* /*name*/) override { return 0; }
    std::int32_t play() override { return 0; }
    void stop() override {}
};
