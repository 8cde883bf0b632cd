// Replacing a small file's content so that, whatever step fails and wherever the program is
// stopped, the file holds either its old content or the new one in full.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "file_layer.h"

namespace scorefile {

// A replace refused because the file is busy is tried this many times in all, with a pause
// between tries: about a second before the content is written in place instead.
inline constexpr int kReplaceAttempts = 11;
inline constexpr std::uint32_t kReplacePauseMilliseconds = 100;

// What to do when the target stays busy through every try.
enum class WhenBusy {
    WriteInPlace,  // only for files whose readers stop after their last number (score.dat)
    GiveUp,        // binary files, which a reader would take as damaged while half written
};

// The name of the temporary file that the new content is written to first.
std::string temporaryPathFor(const std::string& path);

// Writes `pieces` one after the other into a temporary file beside `path`, forces it to the
// disk and puts it in place of `path`. While another program keeps `path` from being
// replaced, tries again; when it never gives way and `whenBusy` allows it, writes the content
// over `path` in place, putting the old content back if that fails part-way. That fallback
// pads with spaces while it works, so it is for files whose readers stop after their last
// number, as score.dat's do. The temporary file is removed on every way out. Returns true
// when `path` holds the new content.
bool updateFile(FileLayer& files, const std::string& path, std::span<const std::string_view> pieces,
                WhenBusy whenBusy);

}  // namespace scorefile
