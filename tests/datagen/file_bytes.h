// Small helpers of the data generator's tests: whole files as bytes, little-endian fields.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Binary mode keeps line-end bytes unchanged. A file that cannot be opened yields an empty vector.
inline std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Starts at the last byte, so 44 33 reads as 0x3344. A size above 4 would shift out high bytes;
// at() throws past the end.
inline std::uint32_t le(const std::vector<std::uint8_t>& bytes, std::size_t offset, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes.at(offset + static_cast<std::size_t>(i));
    return value;
}

// Same limits as le, but the first byte is the most significant.
inline std::uint32_t be(const std::vector<std::uint8_t>& bytes, std::size_t offset, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | bytes.at(offset + static_cast<std::size_t>(i));
    return value;
}
