// A multipart/form-data body (what a browser sends for a form with a file field), read
// strictly: anything but the one layout browsers write is refused, never guessed at.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ranking {

struct FormPart {
    std::string name;         // the field's name
    std::string filename;     // empty for a field that is not a file
    bool hasFilename = false;
    std::string contentType;  // empty when the part gives none
    std::string content;
};

// Parts after the first this many are refused: the forms here have one or two fields.
inline constexpr std::size_t kMaxFormParts = 8;

// The boundary from a Content-Type value "multipart/form-data; boundary=..." (the boundary
// may be quoted; the media type is matched without regard to case). No value for any other
// type, or a boundary that is empty, longer than 70 characters or has characters a boundary
// may not.
std::optional<std::string> formBoundary(std::string_view contentType);

struct FormParse {
    std::optional<std::vector<FormPart>> parts;
    std::string error;  // why the body was refused, for people; empty when read
};

// Reads the body: "--boundary" CRLF, then parts (header fields, a blank line, the content)
// each ended by CRLF "--boundary", the last one followed by "--" and optionally CRLF and
// nothing else. Each part needs a Content-Disposition of form-data with a name; its other
// fields may only be Content-Type.
FormParse parseForm(std::string_view body, std::string_view boundary);

}  // namespace ranking
