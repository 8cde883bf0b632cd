// Keeping and expiring the plain ranking views.
#include "page_cache.h"

namespace ranking {

bool PageCache::isCachable(const HttpRequest& request, const std::string& scriptPath) {
    // The query must match exactly, so "format=json&x=1" is not kept.
    return (request.method == "GET" || request.method == "HEAD") && request.path == scriptPath &&
           (request.query.empty() || request.query == "format=json");
}

std::optional<HttpResponse> PageCache::find(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    const auto found = kept_.find(key);
    // Age is judged only on lookup; an expired answer stays in the map until keep() replaces it or
    // recordStored() clears it.
    if (found == kept_.end() || now - found->second.madeAt > maxAge_) return std::nullopt;
    return found->second.response;
}

std::uint64_t PageCache::generation() {
    std::lock_guard lock(mutex_);
    return generation_;
}

void PageCache::keep(const std::string& key, const HttpResponse& response, Clock::time_point madeAt,
                     std::uint64_t generation) {
    if (maxAge_.count() <= 0 || response.status != 200) return;
    std::lock_guard lock(mutex_);
    // If generation 4 was read and a record then made it 5, the answer is dropped here.
    if (generation != generation_) return;
    kept_[key] = Kept{response, madeAt};
}

void PageCache::recordStored() {
    std::lock_guard lock(mutex_);
    // Counting and clearing share one lock, so no outdated answer can slip in between.
    ++generation_;
    kept_.clear();
}

}  // namespace ranking
