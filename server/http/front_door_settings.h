// Settings both front doors share: where the store is and how many records a client may
// send a minute.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store_pool.h"

namespace ranking {

// The default database: "ranking.sqlite" in the folder of the running program.
std::string defaultDatabasePath();

// A non-negative decimal count, else no value.
std::optional<std::int64_t> parseCount(std::string_view text);

}  // namespace ranking
