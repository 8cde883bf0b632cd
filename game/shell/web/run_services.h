// The rules' pacer in the page, which needs no platform: the fixed-step clock outside the
// rules already does the waiting.
#pragma once

#include <cstdint>

#include "services.h"

class BrowserPacer final : public PacerService {
public:
    std::int32_t waitNextFrame(std::int32_t /*fps*/) override { return 0; }
    void restart() override {}
};
