// Call lines of the recording service doubles.
#include "recording_services.h"

#include <cstdio>

namespace {

// Pads to eight digits, so 0xFF00 becomes "0000ff00"; with the terminator that takes 9 of the 12
// bytes.
std::string hex(std::uint32_t value) {
    char text[12];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

std::string number(std::int64_t value) { return std::to_string(value); }

}  // namespace

void CallLog::add(std::string line) {
    text_ += "  ";
    text_ += line;
    text_ += '\n';
}

// Swapping with an empty string hands over the text and leaves the log empty, so each call returns
// just the lines added since the previous one.
std::string CallLog::take() {
    std::string taken;
    taken.swap(text_);
    return taken;
}

void RecordingGraphics::beginScene() { log_.add("gfx.beginScene"); }

void RecordingGraphics::clear(std::uint32_t flags, std::uint32_t colour) {
    log_.add("gfx.clear " + number(flags) + " " + hex(colour));
}

void RecordingGraphics::applyRenderStates() { log_.add("gfx.applyRenderStates"); }

void RecordingGraphics::selectFont(std::int32_t size) {
    log_.add("gfx.selectFont " + number(size));
}

void RecordingGraphics::drawSprite(std::int32_t x, std::int32_t y, const SourceRect& source,
                                   const Texture* texture, std::uint32_t colour) {
    // The cast gives null for a null texture and for one of another type, so both are logged as
    // "(none)".
    const auto* recorded = dynamic_cast<const RecordingTexture*>(texture);
    const std::string path = recorded != nullptr ? recorded->path() : std::string("(none)");
    log_.add("gfx.drawSprite " + number(x) + " " + number(y) + " " + number(source.left) + " " +
             number(source.top) + " " + number(source.right) + " " + number(source.bottom) + " " +
             path + " " + hex(colour));
}

void RecordingGraphics::drawText(std::int32_t x, std::int32_t y, const char* text,
                                 std::uint32_t colour) {
    // The text comes last because it may contain spaces; the fields before it can still be split
    // on them.
    log_.add("gfx.drawText " + number(x) + " " + number(y) + " " + hex(colour) + " " + text);
}

void RecordingGraphics::present() { log_.add("gfx.present"); }

void RecordingGraphics::endScene() { log_.add("gfx.endScene"); }

// Logged from the destructor, so the line's place among the calls shows when the texture was
// released.
RecordingTexture::~RecordingTexture() { log_.add("texture.destroy " + path_); }

// Opens no image file: the path is just recorded, and the caller gets a texture even when nothing
// exists there.
std::unique_ptr<Texture> RecordingTextureLoader::load(const char* path, std::int32_t filter) {
    log_.add(std::string("texture.load ") + path + " " + number(filter));
    return std::make_unique<RecordingTexture>(log_, path);
}

// Leaves the held buttons alone; they change through setHeld, which the runner calls before a
// step.
void ScriptedInput::poll(std::int32_t joystick) { log_.add("input.poll " + number(joystick)); }

void RecordingSound::beginFrame() { log_.add("sound.beginFrame"); }

// Returns 0 for every name, so a misspelt or absent sound shows up in the log line alone.
std::int32_t RecordingSound::load(const char* name) {
    log_.add(std::string("sound.load ") + name);
    return 0;
}

void RecordingSound::play(const char* name) { log_.add(std::string("sound.play ") + name); }

std::int32_t RecordingMusic::load(const char* name) {
    log_.add(std::string("music.load ") + name);
    return 0;
}

std::int32_t RecordingMusic::play() {
    log_.add("music.play");
    return 0;
}

void RecordingMusic::stop() { log_.add("music.stop"); }

// Returns at once instead of waiting, so a replay runs as fast as its steps can be computed,
// whatever rate is asked for.
std::int32_t RecordingPacer::waitNextFrame(std::int32_t fps) {
    log_.add("pacer.wait " + number(fps));
    return 0;
}

void RecordingPacer::restart() { log_.add("pacer.restart"); }
