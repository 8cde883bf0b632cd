// ASCII case and white space.
#include "ascii_text.h"

namespace ranking {

// Changes bytes in place in a copy, so offsets in the result match those in `text`.
std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The result still points into the caller's characters and must not outlive them; for all-blank
// text, empty() stops the loops before front() or back() is read.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace ranking
