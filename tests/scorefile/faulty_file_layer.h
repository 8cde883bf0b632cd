// A file layer over the real one that logs every step and makes one chosen step fail: refused
// outright, done only in part, or cut short by a simulated crash (an exception that skips all
// that would follow; the handles still open are then closed, as the system would for a process
// that died). It can also answer that the replace target is busy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "file_layer.h"

enum class Fault {
    Refuse,   // nothing is done; the step reports failure
    Partial,  // a write puts down the first half of its bytes; a close closes; both report failure
    Crash,    // the program stops before the step
};

struct SimulatedCrash {};

class FaultyFileLayer final : public scorefile::FileLayer {
public:
    explicit FaultyFileLayer(scorefile::FileLayer& real) : real_(real) {}
    ~FaultyFileLayer() override { closeOpenHandles(); }

    void failStep(std::size_t index, Fault how) {
        failIndex_ = index;
        failHow_ = how;
    }
    // The first `count` replaces answer Busy without trying.
    void answerBusy(int count) { busyLeft_ = count; }

    const std::vector<std::string>& steps() const { return steps_; }
    std::uint32_t pausedMilliseconds() const { return paused_; }

    // What a dead process leaves: the system closes its handles.
    void closeOpenHandles() {
        for (const Handle file : open_) real_.close(file);
        open_.clear();
    }

    Handle create(const std::string& path) override {
        if (fault("create")) return kNoHandle;
        return opened(real_.create(path));
    }
    Handle openExisting(const std::string& path) override {
        if (fault("openExisting")) return kNoHandle;
        return opened(real_.openExisting(path));
    }
    bool writeAt(Handle file, std::uint64_t offset, std::string_view bytes) override {
        if (const auto how = fault("writeAt")) {
            if (*how == Fault::Partial)
                real_.writeAt(file, offset, bytes.substr(0, bytes.size() / 2));
            return false;
        }
        return real_.writeAt(file, offset, bytes);
    }
    bool setLength(Handle file, std::uint64_t length) override {
        if (fault("setLength")) return false;
        return real_.setLength(file, length);
    }
    bool flush(Handle file) override {
        if (fault("flush")) return false;
        return real_.flush(file);
    }
    bool close(Handle file) override {
        // A close that fails still lets go of the handle.
        const bool failed = fault("close").has_value();
        open_.erase(file);
        const bool closed = real_.close(file);
        return closed && !failed;
    }
    scorefile::ReplaceResult replace(const std::string& source,
                                     const std::string& target) override {
        if (fault("replace")) return scorefile::ReplaceResult::Failed;
        if (busyLeft_ > 0) {
            --busyLeft_;
            return scorefile::ReplaceResult::Busy;
        }
        return real_.replace(source, target);
    }
    bool remove(const std::string& path) override {
        if (fault("remove")) return false;
        return real_.remove(path);
    }
    std::optional<std::string> readAll(const std::string& path) override {
        if (fault("readAll")) return std::nullopt;
        return real_.readAll(path);
    }
    void pause(std::uint32_t milliseconds) override { paused_ += milliseconds; }

private:
    // Logs the step; the fault to act out when it is the chosen one. A crash throws here.
    std::optional<Fault> fault(const char* step) {
        const std::size_t index = steps_.size();
        steps_.push_back(step);
        if (!failIndex_ || *failIndex_ != index) return std::nullopt;
        if (failHow_ == Fault::Crash) throw SimulatedCrash{};
        return failHow_;
    }
    Handle opened(Handle file) {
        if (file != kNoHandle) open_.insert(file);
        return file;
    }

    scorefile::FileLayer& real_;
    std::vector<std::string> steps_;
    std::optional<std::size_t> failIndex_;
    Fault failHow_ = Fault::Refuse;
    int busyLeft_ = 0;
    std::uint32_t paused_ = 0;
    std::set<Handle> open_;
};
