#include "score_storage.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "browser_page.h"
#include "stored_score.h"

namespace {

constexpr const char* kStorageKey = "score.dat";

}  // namespace

namespace score_storage {

void restore(const char* path) {
    std::remove(path);
    const auto stored = browser_page::readStorage(kStorageKey);
    if (!stored) return;
    const auto bytes = decodeStoredScore(*stored);
    if (!bytes) return;
    std::ofstream(path, std::ios::binary) << *bytes;
}

void keep(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    browser_page::writeStorage(kStorageKey, encodeStoredScore(bytes));
}

}  // namespace score_storage
