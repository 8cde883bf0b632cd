// score-writer PATH HIGH LOW CHAIN: writes the record to PATH as the game does, and says how
// it went: "replaced after N tries", "written in place after N tries" or "not written after
// N tries". Exit status 0 when the file holds the record, 1 otherwise.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "file_update.h"
#include "score_file.h"

namespace {

using scorefile::FileLayer;

// The system's file layer, counting the replace tries and noting an in-place write.
class WatchedFiles final : public FileLayer {
public:
    int replaceTries = 0;
    bool inPlace = false;

    Handle create(const std::string& path) override { return system_.create(path); }
    Handle openExisting(const std::string& path) override {
        inPlace = true;
        return system_.openExisting(path);
    }
    bool writeAt(Handle file, std::uint64_t offset, std::string_view bytes) override {
        return system_.writeAt(file, offset, bytes);
    }
    bool setLength(Handle file, std::uint64_t length) override {
        return system_.setLength(file, length);
    }
    bool flush(Handle file) override { return system_.flush(file); }
    bool close(Handle file) override { return system_.close(file); }
    scorefile::ReplaceResult replace(const std::string& source,
                                     const std::string& target) override {
        ++replaceTries;
        return system_.replace(source, target);
    }
    bool remove(const std::string& path) override { return system_.remove(path); }
    std::optional<std::string> readAll(const std::string& path) override {
        return system_.readAll(path);
    }
    void pause(std::uint32_t milliseconds) override { system_.pause(milliseconds); }

private:
    FileLayer& system_ = scorefile::systemFileLayer();
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: score-writer PATH HIGH LOW CHAIN\n");
        return 2;
    }
    ScoreRecord record;
    record.scoreHigh = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    record.scoreLow = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
    record.maxChain = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10));
    WatchedFiles files;
    const bool written = scorefile::writeScoreFile(argv[1], record, files);
    const char* how = !written ? "not written" : files.inPlace ? "written in place" : "replaced";
    std::printf("%s after %d tries\n", how, files.replaceTries);
    return written ? 0 : 1;
}
