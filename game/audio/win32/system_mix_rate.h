// The rate at which the system mixes the default output's sound (its shared-mode mix format),
// where the system can say: sound at that rate reaches the device without resampling.
#pragma once

#include <cstdint>
#include <optional>

std::optional<std::uint32_t> systemMixRate();
