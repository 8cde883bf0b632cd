// Security-relevant header fields. The policy names the inline style by its SHA-256, so an
// injected style or script would not run even if escaping failed somewhere.
#include "response_fields.h"

#include "ranking_page.h"
#include "sha256_base64.h"

namespace ranking {

namespace {

std::string styleHash() { return "'sha256-" + sha256Base64(pageStyle()) + "'"; }

const std::string& htmlPolicy() {
    static const std::string policy = "default-src 'none'; style-src " + styleHash() +
                                      "; base-uri 'none'; form-action 'self';"
                                      " frame-ancestors 'none'";
    return policy;
}

}  // namespace

HeaderFields responseFields(const HttpResponse& response) {
    HeaderFields fields = {{"Content-Type", response.contentType},
                           {"Cache-Control", response.cacheControl},
                           {"X-Content-Type-Options", "nosniff"},
                           {"Referrer-Policy", "no-referrer"}};
    if (response.retryAfterSeconds > 0)
        fields.emplace_back("Retry-After", std::to_string(response.retryAfterSeconds));
    if (!response.etag.empty()) fields.emplace_back("ETag", response.etag);
    if (response.contentType.rfind("text/html", 0) == 0)
        fields.emplace_back("Content-Security-Policy", htmlPolicy());
    return fields;
}

}  // namespace ranking
