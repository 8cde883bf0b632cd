// The quiet texture loader, which answers with a texture of nothing.
#include "quiet_services.h"

namespace {

class QuietTexture final : public Texture {};

}  // namespace

std::unique_ptr<Texture> QuietServices::load(const char*, std::int32_t) {
    return std::make_unique<QuietTexture>();
}
