// The two quiet services that answer something.
#include "quiet_services.h"

#include "replay_play.h"

namespace {

class QuietTexture final : public Texture {};

}  // namespace

std::unique_ptr<Texture> QuietServices::load(const char*, std::int32_t) {
    return std::make_unique<QuietTexture>();
}

std::int32_t QuietServices::isPressed(std::int32_t button, std::int32_t keySet) {
    return heldButton(held_, button, keySet);
}
