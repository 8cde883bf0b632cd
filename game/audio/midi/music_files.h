// Where the music library gets a file's bytes. Names are the game's own, with backslashes
// ("data\bgm00.mid"); a reader maps them to its file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace midi {

class MusicFileReader {
public:
    virtual ~MusicFileReader() = default;
    // The whole file, or nothing when it cannot be read or holds more than `maxBytes`.
    virtual std::optional<std::vector<std::uint8_t>> readFile(const std::string& name,
                                                              std::size_t maxBytes) = 0;
};

// Reads files relative to the current directory with the standard library's streams.
class DiskFileReader final : public MusicFileReader {
public:
    std::optional<std::vector<std::uint8_t>> readFile(const std::string& name,
                                                      std::size_t maxBytes) override;
};

}  // namespace midi
