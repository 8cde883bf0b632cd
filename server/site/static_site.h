// The game's web site, served from one folder under the site prefix. Files are read on the
// first request and kept in memory with their gzip form and validator; a file whose size or
// modification time changed since is read again, so a rebuilt site shows on the next load.
// Every answer's body refers to that one copy (no answer copies a file), and a GET with one
// byte range gets that part of the file's own bytes (206, or 416 past its end).
// Only regular files whose real path (symbolic links resolved) lies inside the folder are
// answered; anything else is 404.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "http_request_head.h"
#include "http_server.h"

namespace ranking {

class StaticSite {
public:
    // Throws std::runtime_error when `root` is not a readable folder.
    explicit StaticSite(const std::filesystem::path& root);

    // The answer to a GET or HEAD of `path` (the request path without its query; the head
    // gives Accept-Encoding, If-None-Match, Range and If-Range). A HEAD gets the GET's
    // answer, whose body the server does not send. Other methods get 405.
    OutgoingResponse answer(const RequestHead& head, std::string_view path) const;

    // The answer for "/" and for the prefix without its slash: a redirect to the site.
    static OutgoingResponse redirectToSite();

private:
    struct File {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified;
        std::string contentType;
        std::string body;
        std::string gzipBody;  // empty when compressing does not pay
        std::string etag;      // of the identity body; the gzip form adds "-gzip"
        std::string policy;    // HTML only: the content security policy of this page
    };

    std::shared_ptr<const File> load(const std::string& relative) const;

    std::filesystem::path root_;  // canonical
    mutable std::mutex mutex_;
    mutable std::mutex loadMutex_;  // held while a file is read and compressed
    mutable std::map<std::string, std::shared_ptr<const File>> files_;
};

// The content security policy of a site page: its own files, WebAssembly compilation, and
// the inline scripts of `html` named by their SHA-256 (no other inline script runs).
std::string sitePagePolicy(std::string_view html);

// `bytes` compressed as a gzip stream.
std::string gzipCompress(std::string_view bytes);

}  // namespace ranking
