// The score as the ranking request carries it and the ranking shows it: shared by the
// submitter, which writes it, and the server, which reads and shows it.
#pragma once

#include <cstdint>
#include <string>

// The score in decimal: the low part's digits alone when the high part is 0, otherwise the
// high part's digits followed by the low part padded with leading zeros to nine digits.
std::string formatScoreValue(std::uint32_t scoreHigh, std::uint32_t scoreLow);
