// Bodies of their own are held the same way as shared ones, behind a shared pointer.
#include "response_body.h"

#include <algorithm>
#include <ostream>

namespace ranking {

ResponseBody::ResponseBody(std::string bytes)
    : bytes_(std::make_shared<const std::string>(std::move(bytes))), slice_(*bytes_) {}

ResponseBody ResponseBody::shared(std::shared_ptr<const std::string> bytes, std::size_t offset,
                                  std::size_t length) {
    ResponseBody body;
    if (!bytes) return body;
    offset = std::min(offset, bytes->size());
    body.slice_ = std::string_view(*bytes).substr(offset, length);
    body.bytes_ = std::move(bytes);
    return body;
}

std::ostream& operator<<(std::ostream& out, const ResponseBody& body) { return out << body.view(); }

}  // namespace ranking
