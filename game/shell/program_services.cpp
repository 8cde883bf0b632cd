#include "program_services.h"

void ProgramServices::GraphicsStandIn::beginScene() {
    if (target != nullptr) target->beginScene();
}
void ProgramServices::GraphicsStandIn::clear(std::uint32_t flags, std::uint32_t colour) {
    if (target != nullptr) target->clear(flags, colour);
}
void ProgramServices::GraphicsStandIn::applyRenderStates() {
    if (target != nullptr) target->applyRenderStates();
}
void ProgramServices::GraphicsStandIn::selectFont(std::int32_t size) {
    if (target != nullptr) target->selectFont(size);
}
void ProgramServices::GraphicsStandIn::drawSprite(std::int32_t x, std::int32_t y,
                                                  const SourceRect& source, const Texture* texture,
                                                  std::uint32_t colour) {
    if (target != nullptr) target->drawSprite(x, y, source, texture, colour);
}
void ProgramServices::GraphicsStandIn::drawText(std::int32_t x, std::int32_t y, const char* text,
                                                std::uint32_t colour) {
    if (target != nullptr) target->drawText(x, y, text, colour);
}
void ProgramServices::GraphicsStandIn::present() {
    if (target != nullptr) target->present();
}
void ProgramServices::GraphicsStandIn::endScene() {
    if (target != nullptr) target->endScene();
}
std::unique_ptr<Texture> ProgramServices::GraphicsStandIn::load(const char* path,
                                                                std::int32_t filter) {
    // Tests the loader, not the graphics target: they are separate pointers, though attachGraphics
    // sets both together.
    if (loader != nullptr) return loader->load(path, filter);
    // A real, default-made texture is returned rather than null, so the caller has an object to
    // hold.
    return std::make_unique<Texture>();
}

void ProgramServices::InputStandIn::poll(std::int32_t joystick) {
    if (target != nullptr) target->poll(joystick);
}
std::int32_t ProgramServices::InputStandIn::isPressed(std::int32_t button, std::int32_t keySet) {
    // With no input device every button reads as 0, not pressed.
    return target != nullptr ? target->isPressed(button, keySet) : 0;
}

void ProgramServices::SoundStandIn::beginFrame() {
    if (target != nullptr) target->beginFrame();
}
std::int32_t ProgramServices::SoundStandIn::load(const char* name) {
    return target != nullptr ? target->load(name) : 0;
}
void ProgramServices::SoundStandIn::play(const char* name) {
    if (target != nullptr) target->play(name);
}

std::int32_t ProgramServices::PacerStandIn::waitNextFrame(std::int32_t fps) {
    // Returns at once with 0, meaning not late; without a pacer nothing here holds back the
    // caller's loop.
    return target != nullptr ? target->waitNextFrame(fps) : 0;
}
void ProgramServices::PacerStandIn::restart() {
    if (target != nullptr) target->restart();
}
