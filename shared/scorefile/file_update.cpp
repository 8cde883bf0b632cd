// The temporary-file-and-replace update, with its retry and its in-place fallback.
#include "file_update.h"

#include <algorithm>
#include <optional>

namespace scorefile {
namespace {

std::string joined(std::span<const std::string_view> pieces) {
    std::string bytes;
    for (const std::string_view piece : pieces) bytes += piece;
    return bytes;
}

// Creates `path` with the pieces, each in its own write, and forces it to the disk. The
// handle is closed on every way out.
bool writeNewFile(FileLayer& files, const std::string& path,
                  std::span<const std::string_view> pieces) {
    const FileLayer::Handle file = files.create(path);
    if (file == FileLayer::kNoHandle) return false;
    bool ok = true;
    std::uint64_t offset = 0;
    for (const std::string_view piece : pieces) {
        ok = ok && files.writeAt(file, offset, piece);
        offset += piece.size();
    }
    ok = ok && files.flush(file);
    const bool closed = files.close(file);
    return ok && closed;
}

// Writes `bytes` from the start of an open file and cuts the file to their length. Until
// the cut, spaces cover whatever else the file held up to `coverLength`, so a program stopped
// between the two steps leaves a file that still reads as `bytes`: readers of these files
// ignore anything after the last number.
bool overwrite(FileLayer& files, FileLayer::Handle file, std::string_view bytes,
               std::uint64_t coverLength) {
    std::string covered(bytes);
    if (covered.size() < coverLength) covered.append(coverLength - covered.size(), ' ');
    return files.writeAt(file, 0, covered) && files.setLength(file, bytes.size()) &&
           files.flush(file);
}

// Writes `bytes` over an existing file that could not be replaced. Its old content is read
// first, so that a write, cut or flush that fails part-way can be undone.
bool writeInPlace(FileLayer& files, const std::string& path, std::string_view bytes) {
    const std::optional<std::string> old = files.readAll(path);
    if (!old) return false;
    const FileLayer::Handle file = files.openExisting(path);
    if (file == FileLayer::kNoHandle) return false;
    const std::uint64_t longer = std::max(old->size(), bytes.size());
    const bool ok = overwrite(files, file, bytes, old->size());
    if (!ok) overwrite(files, file, *old, longer);
    const bool closed = files.close(file);
    return ok && closed;
}

}  // namespace

std::string temporaryPathFor(const std::string& path) { return path + ".tmp"; }

bool updateFile(FileLayer& files, const std::string& path, std::span<const std::string_view> pieces,
                WhenBusy whenBusy) {
    const std::string temporary = temporaryPathFor(path);
    if (!writeNewFile(files, temporary, pieces)) {
        files.remove(temporary);
        return false;
    }
    ReplaceResult result = files.replace(temporary, path);
    for (int attempt = 1; result == ReplaceResult::Busy && attempt < kReplaceAttempts; ++attempt) {
        files.pause(kReplacePauseMilliseconds);
        result = files.replace(temporary, path);
    }
    if (result == ReplaceResult::Replaced) return true;
    const bool written = result == ReplaceResult::Busy && whenBusy == WhenBusy::WriteInPlace &&
                         writeInPlace(files, path, joined(pieces));
    files.remove(temporary);
    return written;
}

}  // namespace scorefile
