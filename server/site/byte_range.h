// What a Range field asks of a file of known length. One range is answered (206); a field
// that is not one well-formed byte range (another unit, several ranges, bad syntax, a range
// that ends before it starts) is ignored and the whole file sent, as HTTP allows. A range
// that starts at or past the end is unsatisfiable (416).
#pragma once

#include <cstdint>
#include <string_view>

namespace ranking {

struct ByteRange {
    enum class Kind {
        Whole,          // send the whole file
        Part,           // send bytes first..last (inclusive)
        Unsatisfiable,  // 416
    };
    Kind kind = Kind::Whole;
    std::uint64_t first = 0;
    std::uint64_t last = 0;
};

// Forms taken: "bytes=a-b" (b past the end means the end), "bytes=a-", "bytes=-n" (the last
// n bytes, the whole file when it is shorter). The unit is case-insensitive; spaces around
// the range are allowed.
ByteRange byteRangeOf(std::string_view field, std::uint64_t length);

}  // namespace ranking
