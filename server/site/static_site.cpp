// Reading, compressing and answering the site's files.
#include "static_site.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "ascii_text.h"
#include "byte_range.h"
#include "sha256_base64.h"
#include "site_path.h"

namespace ranking {

namespace {

// A strong validator from the content: the same bytes give the same tag across restarts.
std::string contentTag(std::string_view bytes) {
    // Twenty-two base64 digits keep 132 bits of the hash, plenty to tell versions of a file apart
    // while the tag stays short.
    std::string digest = sha256Base64(bytes).substr(0, 22);
    for (char& c : digest) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    // The quotes are part of an entity tag. `gzipTag` relies on the last character being one.
    return "\"" + digest + "\"";
}

// A strong tag stands for exact bytes, so the compressed form needs its own: "abc" becomes
// "abc-gzip", with the suffix inside the quotes.
std::string gzipTag(const std::string& etag) { return etag.substr(0, etag.size() - 1) + "-gzip\""; }

OutgoingResponse plainAnswer(int status, const std::string& text) {
    OutgoingResponse response;
    response.status = status;
    response.fields = {{"Content-Type", "text/plain; charset=utf-8"},
                       {"Cache-Control", "no-store"},
                       {"X-Content-Type-Options", "nosniff"}};
    response.body = text + "\n";
    return response;
}

// Compares whole path components, so /srv/site2 is not inside /srv/site as a comparison of text
// prefixes would have it. The root itself does not count as inside. Both paths must already be
// canonical, or ".." and links would mislead it.
bool isInside(const std::filesystem::path& root, const std::filesystem::path& path) {
    const auto [rootEnd, pathAt] =
        std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end() && pathAt != path.end();
}

// The range a request asks for: only a GET's, and only while an If-Range names the file's
// current bytes (else the whole file, which the client's older part no longer matches).
ByteRange rangeAsked(const RequestHead& head, const std::string& identityTag,
                     std::uint64_t length) {
    const std::optional<std::string> range = head.field("range");
    if (head.method != "GET" || !range) return {};
    // The comparison is exact, so a date, a weak tag or the gzip form's tag in If-Range leads to
    // the whole file.
    if (const std::optional<std::string> ifRange = head.field("if-range");
        ifRange && trimmed(*ifRange) != identityTag)
        return {};
    return byteRangeOf(*range, length);
}

}  // namespace

std::string gzipCompress(std::string_view bytes) {
    z_stream stream{};
    // 15 window bits plus 16: a gzip header and trailer rather than zlib's.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::runtime_error("zlib could not start");
    // The bound depends on the settings given to `deflateInit2`, so it is asked for afterwards. A
    // buffer of that size lets one `deflate` call with Z_FINISH complete the stream, with no loop
    // needed.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // Cuts the buffer from the estimated bound to the bytes really written.
    out.resize(stream.total_out);
    // Releases zlib's state before the result is checked, so the throw below does not leak it.
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("zlib could not compress");
    return out;
}

// Collects a hash for each inline script so that it may run although the policy does not allow
// inline scripts in general. A browser hashes the exact text between the tags, so for `<script>
// go()</script>` the leading space is hashed too. The hashes must come from the same bytes that
// are sent.
std::string sitePagePolicy(std::string_view html) {
    std::string scripts;
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = html.find("<script", at);
        if (open == std::string_view::npos) break;
        const std::size_t tagEnd = html.find('>', open);
        if (tagEnd == std::string_view::npos) break;
        const std::size_t close = html.find("</script>", tagEnd);
        if (close == std::string_view::npos) break;
        const std::string_view tag = html.substr(open, tagEnd - open);
        // A script with a src attribute is loaded from its address and is covered by 'self', so it
        // needs no hash.
        if (tag.find(" src=") == std::string_view::npos)
            scripts +=
                " 'sha256-" + sha256Base64(html.substr(tagEnd + 1, close - tagEnd - 1)) + "'";
        at = close;
    }
    // Styles may be inline: the page positions its touch areas with style attributes.
    return "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'" + scripts +
           "; style-src 'self' 'unsafe-inline'; img-src 'self' data:; connect-src 'self';"
           " worker-src 'self'; object-src 'none'; base-uri 'none'; form-action 'self';"
           " frame-ancestors 'none'";
}

// The root is resolved once, links included, because `load` compares it with resolved file paths.
// A missing folder stops construction instead of turning every later request into a 404.
StaticSite::StaticSite(const std::filesystem::path& root) {
    std::error_code error;
    root_ = std::filesystem::canonical(root, error);
    if (error || !std::filesystem::is_directory(root_))
        throw std::runtime_error("the web root " + root.string() + " is not a folder");
}

OutgoingResponse StaticSite::redirectToSite() {
    OutgoingResponse response;
    // Not permanent: the same address may later run without the site.
    response.status = 302;
    response.fields = {{"Location", std::string(kSitePrefix)},
                       {"Content-Type", "text/plain; charset=utf-8"},
                       {"Cache-Control", "no-cache"}};
    response.body = "The game is at " + std::string(kSitePrefix) + "\n";
    return response;
}

// Returns the kept copy while the file's size and modification time are unchanged, and otherwise
// reads it anew. Null stands for any reason the file cannot be served. The kept copies are keyed
// by the relative name, and each one is complete before it enters `files_`, so it can be shared
// between threads without further locking.
std::shared_ptr<const StaticSite::File> StaticSite::load(const std::string& relative) const {
    std::error_code error;
    // Resolves symbolic links, so a link inside the folder that leads out of it fails the next
    // check even though its name passed `siteFileFor`.
    const std::filesystem::path real = std::filesystem::canonical(root_ / relative, error);
    if (error || !isInside(root_, real)) return nullptr;
    const std::filesystem::file_status status = std::filesystem::status(real, error);
    if (error || !std::filesystem::is_regular_file(status)) return nullptr;
    const std::uintmax_t size = std::filesystem::file_size(real, error);
    if (error) return nullptr;
    const std::filesystem::file_time_type modified = std::filesystem::last_write_time(real, error);
    if (error) return nullptr;
    // Holds `mutex_` just for the lookup, so visitors served from memory do not wait while another
    // file is read or compressed.
    auto current = [&]() -> std::shared_ptr<const File> {
        std::lock_guard lock(mutex_);
        const auto kept = files_.find(relative);
        if (kept != files_.end() && kept->second->size == size &&
            kept->second->modified == modified)
            return kept->second;
        return nullptr;
    };
    if (auto kept = current()) return kept;
    // Files are read and compressed one at a time: visitors who ask for a file while it is
    // being read wait for that one copy instead of each making their own.
    std::lock_guard loading(loadMutex_);
    // Looked up again because another thread may have loaded this file while this one waited for
    // `loadMutex_`.
    if (auto kept = current()) return kept;
    std::ifstream in(real, std::ios::binary);
    if (!in) return nullptr;
    auto file = std::make_shared<File>();
    file->body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return nullptr;
    // These values were taken before the reading. If the file changes in between, the next request
    // finds different ones and loads it again, rather than keeping a stale copy as current.
    file->size = size;
    file->modified = modified;
    file->contentType = siteContentType(relative);
    file->etag = contentTag(file->body);
    if (worthCompressing(file->contentType)) {
        std::string packed = gzipCompress(file->body);
        // Stays empty when compression does not help; `answer` takes an empty `gzipBody` to mean
        // that there is no compressed form.
        if (packed.size() < file->body.size()) file->gzipBody = std::move(packed);
    }
    if (file->contentType.rfind("text/html", 0) == 0) file->policy = sitePagePolicy(file->body);
    // `mutex_` is taken while `loadMutex_` is held. Taking them in the opposite order elsewhere
    // could deadlock.
    std::lock_guard lock(mutex_);
    files_[relative] = file;
    return file;
}

// Settles the form of the answer first: range, then compression, then the tag that belongs to that
// form. Only then are the conditional request and the body handled, since both depend on that
// choice.
OutgoingResponse StaticSite::answer(const RequestHead& head, std::string_view path) const {
    if (head.method != "GET" && head.method != "HEAD") {
        OutgoingResponse refused = plainAnswer(405, "The site answers only GET and HEAD.");
        refused.fields.emplace_back("Allow", "GET, HEAD");
        return refused;
    }
    const std::optional<std::string> relative = siteFileFor(path);
    // A refused path and a missing file give the same 404, so the answer does not reveal which it
    // was.
    const std::shared_ptr<const File> file = relative ? load(*relative) : nullptr;
    if (!file) return plainAnswer(404, "There is no file at this address.");

    // Taken from the copy in memory rather than from the disk, so ranges always fit the bytes that
    // are sent.
    const std::uint64_t length = file->body.size();
    const ByteRange range = rangeAsked(head, file->etag, length);
    // Ranges count bytes of the file itself, so a range is always sent without compression.
    const bool gzip = range.kind == ByteRange::Kind::Whole && !file->gzipBody.empty() &&
                      acceptsGzip(head.field("accept-encoding"));
    const std::string etag = gzip ? gzipTag(file->etag) : file->etag;
    OutgoingResponse response;
    response.fields = {{"Content-Type", file->contentType},
                       // Names stay the same across builds: ask every time, 304 when unchanged.
                       {"Cache-Control", "no-cache"},
                       {"ETag", etag},
                       {"Accept-Ranges", "bytes"},
                       {"X-Content-Type-Options", "nosniff"},
                       {"Referrer-Policy", "no-referrer"}};
    // Sent with the uncompressed form too: a shared cache must know that another Accept-Encoding
    // could get a different answer.
    if (worthCompressing(file->contentType))
        response.fields.emplace_back("Vary", "Accept-Encoding");
    if (!file->policy.empty())
        response.fields.emplace_back("Content-Security-Policy", file->policy);
    // Checked before the range, so a client whose copy is current gets a 304 even if it asked for
    // a part. The fields collected so far, the tag included, go with it.
    if (validatorMatches(head.field("if-none-match"), etag)) {
        response.status = 304;
        return response;
    }
    // Every answer refers to the one copy the site keeps; the file record stays alive while
    // any answer still sends from it.
    const std::shared_ptr<const std::string> bytes(file, gzip ? &file->gzipBody : &file->body);
    switch (range.kind) {
        case ByteRange::Kind::Unsatisfiable: {
            // Starts from a new response, so the file's type, tag and policy do not end up on an
            // error text.
            OutgoingResponse refused =
                plainAnswer(416, "The range asked for is outside the file's " +
                                     std::to_string(length) + " bytes.");
            refused.fields.emplace_back("Content-Range", "bytes */" + std::to_string(length));
            refused.fields.emplace_back("Accept-Ranges", "bytes");
            return refused;
        }
        case ByteRange::Kind::Part:
            response.status = 206;
            response.fields.emplace_back("Content-Range", "bytes " + std::to_string(range.first) +
                                                              "-" + std::to_string(range.last) +
                                                              "/" + std::to_string(length));
            // Both ends are inclusive, hence the + 1: bytes 200 to 299 of a 1000 byte file are 100
            // bytes, announced as "bytes 200-299/1000".
            response.body = ResponseBody::shared(bytes, range.first, range.last - range.first + 1);
            return response;
        case ByteRange::Kind::Whole: break;
    }
    // Reached for whole files only, after the 304 and range answers have returned, so the field
    // always describes a body that really is compressed.
    if (gzip) response.fields.emplace_back("Content-Encoding", "gzip");
    response.body = ResponseBody::shared(bytes);
    return response;
}

}  // namespace ranking
