// The Range field against a file of known length: each form, its edges, and the fields that
// must be ignored rather than half-understood.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "byte_range.h"

namespace {

using Kind = ranking::ByteRange::Kind;

struct RangeCase {
    const char* field;
    std::uint64_t length;
    Kind kind;
    std::uint64_t first = 0;
    std::uint64_t last = 0;
};

TEST(ByteRange, EachFormAndItsEdges) {
    const RangeCase cases[] = {
        {"bytes=0-99", 1000, Kind::Part, 0, 99},
        {"bytes=10-10", 1000, Kind::Part, 10, 10},       // one byte
        {"bytes=990-5000", 1000, Kind::Part, 990, 999},  // the end is clamped
        {"bytes=999-", 1000, Kind::Part, 999, 999},      // from a position to the end
        {"bytes=0-", 1000, Kind::Part, 0, 999},
        {"bytes=-1", 1000, Kind::Part, 999, 999},  // the last bytes
        {"bytes=-300", 1000, Kind::Part, 700, 999},
        {"bytes=-5000", 1000, Kind::Part, 0, 999},  // longer than the file
        {"Bytes=1-2", 1000, Kind::Part, 1, 2},      // the unit in any case
        {"bytes= 5-6 ", 1000, Kind::Part, 5, 6},    // spaces around the range
        {"bytes=18446744073709551615-", 1000, Kind::Unsatisfiable},
        {"bytes=0-99999999999999999999999", 1000, Kind::Part, 0, 999},  // saturates
        {"bytes=1000-", 1000, Kind::Unsatisfiable},                     // starts at the end
        {"bytes=1000-2000", 1000, Kind::Unsatisfiable},
        {"bytes=-0", 1000, Kind::Unsatisfiable},  // names no byte
        {"bytes=0-0", 0, Kind::Unsatisfiable},    // an empty file has no byte 0
        {"bytes=-5", 0, Kind::Whole},             // ... but is its own tail
        // Ignored: the whole file is sent.
        {"bytes=5-4", 1000, Kind::Whole},      // ends before it starts
        {"bytes=0-1,5-6", 1000, Kind::Whole},  // several ranges
        {"bytes=-5,0-1", 1000, Kind::Whole},
        {"bytes=0-,5-", 1000, Kind::Whole},
        {"bytes=-", 1000, Kind::Whole},
        {"bytes=", 1000, Kind::Whole},
        {"bytes=a-b", 1000, Kind::Whole},
        {"bytes=0 - 5", 1000, Kind::Whole},  // not the last 5 bytes
        {"bytes=+1-2", 1000, Kind::Whole},
        {"items=0-5", 1000, Kind::Whole},  // another unit
        {"bytes 0-5", 1000, Kind::Whole},
        {"", 1000, Kind::Whole},
    };
    for (const RangeCase& c : cases) {
        const ranking::ByteRange range = ranking::byteRangeOf(c.field, c.length);
        EXPECT_EQ(range.kind, c.kind) << '"' << c.field << "\" of " << c.length;
        if (c.kind == Kind::Part && range.kind == Kind::Part) {
            EXPECT_EQ(range.first, c.first) << c.field;
            EXPECT_EQ(range.last, c.last) << c.field;
        }
    }
}

}  // namespace
