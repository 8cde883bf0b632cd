// The two quiet services that answer something.
#include "quiet_services.h"

namespace {

class QuietTexture final : public Texture {};

}  // namespace

std::unique_ptr<Texture> QuietServices::load(const char*, std::int32_t) {
    return std::make_unique<QuietTexture>();
}

std::int32_t QuietServices::isPressed(std::int32_t button, std::int32_t keySet) {
    if (keySet != buttons::kKeySet || button < 0 || button > 31) return 0;
    return (held_ >> button) & 1u;
}
