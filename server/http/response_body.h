// An answer's body: either bytes of its own, or a slice of bytes that many answers share (a
// site file kept in memory). Copying a body copies a reference, never the bytes, so a large
// file answered to many clients at once is held in memory once, and an answer being sent
// keeps its bytes alive even if the file is read again meanwhile.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace ranking {

class ResponseBody {
public:
    ResponseBody() = default;
    ResponseBody(std::string bytes);  // NOLINT: implicit, so handlers assign text as before
    ResponseBody(const char* text) : ResponseBody(std::string(text)) {}  // NOLINT
    ResponseBody(const ResponseBody&) = default;
    ResponseBody& operator=(const ResponseBody&) = default;
    // A body moved from is empty (its view would otherwise outlive the bytes it names).
    ResponseBody(ResponseBody&& other) noexcept
        : bytes_(std::move(other.bytes_)), slice_(std::exchange(other.slice_, {})) {}
    ResponseBody& operator=(ResponseBody&& other) noexcept {
        bytes_ = std::move(other.bytes_);
        slice_ = std::exchange(other.slice_, {});
        return *this;
    }

    // `length` bytes of `bytes` from `offset`, clamped to what `bytes` holds.
    static ResponseBody shared(std::shared_ptr<const std::string> bytes, std::size_t offset,
                               std::size_t length);
    static ResponseBody shared(std::shared_ptr<const std::string> bytes) {
        return shared(std::move(bytes), 0, std::string::npos);
    }

    std::string_view view() const { return slice_; }
    operator std::string_view() const { return slice_; }  // NOLINT
    std::size_t size() const { return slice_.size(); }
    bool empty() const { return slice_.empty(); }

    friend bool operator==(const ResponseBody& body, std::string_view text) {
        return body.slice_ == text;
    }

private:
    std::shared_ptr<const std::string> bytes_;
    std::string_view slice_;
};

std::ostream& operator<<(std::ostream& out, const ResponseBody& body);

}  // namespace ranking
