// Test doubles of the sound bank's seams. Both write into one event log, so that a test can
// check the order of buffer releases, file reads and buffer creations across the two.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sound_file_source.h"
#include "sound_output.h"

using EventLog = std::vector<std::string>;

struct FakeBuffer final : SoundBuffer {
    int id = 0;
    int copyOf = 0;  // id of the buffer it was duplicated from, 0 for a buffer of its own
    std::uint32_t byteCount = 0;
    WaveFormat format;
    std::vector<std::uint8_t> samples;
    bool playing = false;
    bool released = false;
};

// Buffers are named "#1", "#2"... in order of creation, copies included. A buffer starts
// sounding when started and stops when the test says so (finish). Any use of a released or
// unknown buffer is reported as a test failure.
class FakeSoundOutput final : public SoundOutput {
public:
    explicit FakeSoundOutput(EventLog& log) : log_(log) {}

    SoundOutput::OpenResult openResult = SoundOutput::OpenResult::Opened;
    bool refuseCreate = false;
    bool refuseFill = false;
    bool refuseDuplicate = false;
    void* openedWith = nullptr;

    SoundOutput::OpenResult open(WindowHandle window) override {
        log_.push_back("open");
        openedWith = window;
        return openResult;
    }

    SoundBuffer* createBuffer(const WaveFormat& format, std::uint32_t byteCount) override {
        if (refuseCreate) {
            log_.push_back("create refused");
            return nullptr;
        }
        FakeBuffer& buffer = make();
        buffer.format = format;
        buffer.byteCount = byteCount;
        log_.push_back("create " + name(buffer));
        return &buffer;
    }

    bool fillBuffer(SoundBuffer* handle, std::span<const std::uint8_t> samples) override {
        FakeBuffer& buffer = use(handle);
        EXPECT_EQ(samples.size(), buffer.byteCount);
        if (refuseFill) {
            log_.push_back("fill refused " + name(buffer));
            return false;
        }
        buffer.samples.assign(samples.begin(), samples.end());
        log_.push_back("fill " + name(buffer));
        return true;
    }

    bool isPlaying(SoundBuffer* handle) override { return use(handle).playing; }

    void start(SoundBuffer* handle) override {
        FakeBuffer& buffer = use(handle);
        buffer.playing = true;
        log_.push_back("start " + name(buffer));
    }

    SoundBuffer* duplicate(SoundBuffer* handle) override {
        FakeBuffer& source = use(handle);
        if (refuseDuplicate) {
            log_.push_back("duplicate refused " + name(source));
            return nullptr;
        }
        FakeBuffer& copy = make();
        copy.copyOf = source.id;
        copy.byteCount = source.byteCount;
        copy.format = source.format;
        log_.push_back("duplicate " + name(source) + " as " + name(copy));
        return &copy;
    }

    void releaseBuffer(SoundBuffer* handle) override {
        FakeBuffer& buffer = use(handle);
        buffer.released = true;
        log_.push_back("release " + name(buffer));
    }

    void releaseOutput() override {
        EXPECT_EQ(liveBuffers(), 0) << "output released while buffers remain";
        log_.push_back("release output");
    }

    // The buffer made n-th (1-based).
    FakeBuffer& buffer(int id) { return *buffers_.at(static_cast<std::size_t>(id - 1)); }
    FakeBuffer& buffer(SoundBuffer* handle) { return use(handle); }
    int made() const { return static_cast<int>(buffers_.size()); }

    void finish(int id) { buffer(id).playing = false; }

    int liveBuffers() const {
        int live = 0;
        for (const auto& buffer : buffers_) live += buffer->released ? 0 : 1;
        return live;
    }

    // Appended rather than "#" + text: GCC 12 at -O3 reports a false overlap (-Wrestrict) for
    // operator+ with a literal on the left.
    static std::string name(const FakeBuffer& buffer) {
        std::string text("#");
        text.append(std::to_string(buffer.id));
        return text;
    }

private:
    FakeBuffer& make() {
        buffers_.push_back(std::make_unique<FakeBuffer>());
        buffers_.back()->id = made();
        return *buffers_.back();
    }

    FakeBuffer& use(SoundBuffer* handle) {
        for (const auto& buffer : buffers_) {
            if (buffer.get() == handle) {
                EXPECT_FALSE(buffer->released) << "use of released buffer " << name(*buffer);
                return *buffer;
            }
        }
        ADD_FAILURE() << "unknown buffer handle";
        static FakeBuffer nowhere;
        return nowhere;
    }

    EventLog& log_;
    std::vector<std::unique_ptr<FakeBuffer>> buffers_;
};

class FakeFileSource final : public SoundFileSource {
public:
    explicit FakeFileSource(EventLog& log) : log_(log) {}

    std::map<std::string, std::vector<std::uint8_t>> files;

    std::optional<std::vector<std::uint8_t>> readAll(const std::string& name) override {
        log_.push_back("read " + name);
        const auto found = files.find(name);
        if (found == files.end()) return std::nullopt;
        return found->second;
    }

private:
    EventLog& log_;
};
