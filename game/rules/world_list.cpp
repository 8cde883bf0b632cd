// The columns of a world list, the passes every object of a list takes alike, and the lists'
// respawn and spawn.
#include "world_list.h"

namespace {

// An object made of the values of its fields.
WorldObject objectOf(std::int32_t x, std::int32_t y, std::int32_t collected, std::int32_t frame,
                     std::int32_t tick, ObjectKind kind, std::int32_t labelX, std::int32_t labelY,
                     std::int32_t labelChain, std::int32_t fade) {
    WorldObject object;
    object.x = x;
    object.y = y;
    object.collected = collected;
    object.frame = frame;
    object.tick = tick;
    object.kind = kind;
    object.labelX = labelX;
    object.labelY = labelY;
    object.labelChain = labelChain;
    object.fade = fade;
    return object;
}

}  // namespace

// The result is a copy: later changes to the list do not reach it.
WorldObjectFields::operator WorldObject() const {
    return objectOf(x, y, collected, frame, tick, kind, labelX, labelY, labelChain, fade);
}

// It can be const because it writes through the references and leaves them bound as they are. dirX
// and speedY of `object` are dropped.
const WorldObjectFields& WorldObjectFields::operator=(const WorldObject& object) const {
    x = object.x;
    y = object.y;
    collected = object.collected;
    frame = object.frame;
    tick = object.tick;
    kind = object.kind;
    labelX = object.labelX;
    labelY = object.labelY;
    labelChain = object.labelChain;
    fade = object.fade;
    return *this;
}

namespace {

// Calls `action` on each of `columns`.
template <class Action, class... Columns>
void forEachColumn(Action action, Columns&... columns) {
    (action(columns), ...);
}

}  // namespace

WorldList::WorldList(std::size_t count) {
    // Each of these calls must name every column: one left out would end up shorter than the rest
    // and be indexed past its end. The new entries are zero, and a kind of 0 is neither platform,
    // hazard nor bell.
    forEachColumn([count](auto& column) { column.resize(count); }, x_, y_, collected_, frame_,
                  tick_, kind_, labelX_, labelY_, labelChain_, fade_);
}

WorldList::WorldList(std::initializer_list<WorldObject> objects) {
    for (const WorldObject& object : objects) push_back(object);
}

void WorldList::clear() {
    forEachColumn([](auto& column) { column.clear(); }, x_, y_, collected_, frame_, tick_, kind_,
                  labelX_, labelY_, labelChain_, fade_);
}

void WorldList::push_back(const WorldObject& object) {
    // Every column grows by one entry first, and only then does back() bind references, since
    // growing may move the arrays.
    forEachColumn([](auto& column) { column.emplace_back(); }, x_, y_, collected_, frame_, tick_,
                  kind_, labelX_, labelY_, labelChain_, fade_);
    back() = object;
}

void WorldList::assign(std::size_t count, const WorldObject& object) {
    clear();
    for (std::size_t i = 0; i < count; ++i) push_back(object);
}

// The index is not checked and must be below size().
WorldObject WorldList::operator[](std::size_t index) const {
    return objectOf(x_[index], y_[index], collected_[index], frame_[index], tick_[index],
                    kind_[index], labelX_[index], labelY_[index], labelChain_[index], fade_[index]);
}

// The references hold only until a column grows or is cleared, so do not keep them across
// push_back.
WorldObjectFields WorldList::operator[](std::size_t index) {
    return {x_[index],    y_[index],      collected_[index], frame_[index],      tick_[index],
            kind_[index], labelX_[index], labelY_[index],    labelChain_[index], fade_[index]};
}

bool WorldList::animateAndDrift() {
    std::int32_t* const x = x_.data();
    std::int32_t* const y = y_.data();
    std::int32_t* const tick = tick_.data();
    std::int32_t* const frame = frame_.data();
    const std::size_t count = size();
    std::int32_t anyOut = 0;  // a word, not a bool, which vectorisers take for a reduction
    for (std::size_t i = 0; i < count; ++i) {
        advanceAnimation(tick[i], frame[i]);
        x[i] += kDriftX;
        y[i] += kDriftY;
        // Tested after the drift: with 32-pixel cells an object at x = -32 is still in, and at -33
        // it is out. It stays there until respawnBlocks or respawnBells brings it back.
        anyOut |= isOutOfField(x[i], y[i]);
    }
    return anyOut != 0;
}

void WorldList::fadeLabels(Random& random) {
    std::int32_t* const fade = fade_.data();
    const std::size_t count = size();
    std::int32_t anyRanOut = 0;  // a word, as in animateAndDrift
    // A label starting at 255 loses 3 a frame, reaches 0 on the 85th and is then left at -1 as the
    // mark for the second pass.
    for (std::size_t i = 0; i < count; ++i) anyRanOut |= fadeLabel(fade[i]);
    if (anyRanOut == 0) return;
    // Rare: a label ran out. Its fade is below zero, and its bell comes back.
    for (std::size_t i = 0; i < count; ++i) {
        // Labels still showing are above zero and bells without one are at 0, so a negative fade
        // means just ran out.
        if (fade[i] >= 0) continue;
        // The bell is copied out, reset as a whole object and written back. The reset sets fade to
        // 0, which removes the mark.
        WorldObject bell = (*this)[i];
        bell.comeBackAsBell(random);
        (*this)[i] = bell;
    }
}

namespace {

// Brings back the objects of `list` that left the field, each as `kindAt(index)`.
template <class KindAt>
void respawnEach(WorldList& list, Random& random, KindAt kindAt) {
    // The spans stay valid through the loop because objects are overwritten in place and the list
    // never grows.
    const std::span<const std::int32_t> x = list.xs();
    const std::span<const std::int32_t> y = list.ys();
    const std::size_t count = list.size();
    for (std::size_t index = 0; index < count; ++index) {
        // This is the same edge test that respawn makes, so skipping here saves the copying and
        // changes neither the objects nor the random numbers drawn.
        if (!isOutOfField(x[index], y[index])) continue;
        WorldObject object = list[index];
        respawn(object, kindAt(index), random);
        list[index] = object;
    }
}

}  // namespace

void respawnBlocks(WorldList& blocks, std::int32_t level, Random& random) {
    // At level 2 the blocks at index 0, 1 and 2 come back as hazards and the others as platforms.
    // A block keeps its old kind until it leaves the field, so a new level shows gradually.
    respawnEach(blocks, random, [level](std::size_t index) { return blockKindAt(index, level); });
}

void respawnBells(WorldList& bells, Random& random) {
    respawnEach(bells, random, [](std::size_t) { return ObjectKind::Bell; });
}

void spawnObject(WorldList& list, ObjectKind kind, Random& random) {
    WorldObject object;
    // The cell starts just past the right edge and drifts in. isOutOfField has no test on that
    // side, so it is not respawned at once.
    object.x = kFieldWidth;
    object.y = random.r(480);
    object.kind = kind;
    // Height is drawn before frame; swapping them would turn the same random sequence into
    // different objects. The fields not set here keep their defaults: not collected, no label.
    object.frame = random.r(4);
    list.push_back(object);
}
