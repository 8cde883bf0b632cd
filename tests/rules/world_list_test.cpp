// A world list's passes over all its objects do what each object's own steps do, one object
// after the other, with the generator drawn in the same order; and each field lives in its
// own column.
#include "world_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "game_fixture.h"

namespace {

WorldObject objectAt(ObjectKind kind, std::int32_t x, std::int32_t y, std::int32_t tick,
                     std::int32_t frame, std::int32_t fade) {
    WorldObject o = GameFixture::object(kind, x, y);
    o.tick = tick;
    o.frame = frame;
    o.fade = fade;
    o.collected = fade != 0 ? 1 : 0;
    o.labelX = x + 1;
    o.labelY = y + 2;
    o.labelChain = fade;
    return o;
}

// Objects at the edges of each step: an animation row that advances or wraps, a label that
// fades on, runs out exactly or below zero, cells that leave the field at the left or the
// bottom this frame or have just not, and a bell that runs out while out of the field.
std::vector<WorldObject> edgeCases(ObjectKind kind) {
    return {
        objectAt(kind, 100, 100, 0, 0, 0), objectAt(kind, 200, 50, 5, 0, 0),
        objectAt(kind, 300, 60, 5, 3, 0),  objectAt(kind, 400, 70, 4, 3, 0),
        objectAt(kind, -31, 100, 1, 1, 0), objectAt(kind, -32, 100, 2, 2, 0),
        objectAt(kind, 10, 478, 3, 1, 0),  objectAt(kind, 10, 479, 3, 1, 0),
        objectAt(kind, -32, 479, 0, 2, 0), objectAt(kind, 500, 300, 0, 0, 255),
        objectAt(kind, 600, 200, 2, 1, 6), objectAt(kind, 610, 210, 2, 1, 3),
        objectAt(kind, 620, 220, 2, 1, 1), objectAt(kind, 630, 230, 2, 1, 4),
        objectAt(kind, -32, 479, 1, 3, 3), objectAt(kind, 50, 500, 0, 0, 0),
    };
}

void expectSameObjects(const std::vector<WorldObject>& expected, const WorldList& list) {
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "object " << i);
        const WorldObject& e = expected[i];
        const WorldObject o = list[i];
        EXPECT_EQ(o.x, e.x);
        EXPECT_EQ(o.y, e.y);
        EXPECT_EQ(o.tick, e.tick);
        EXPECT_EQ(o.frame, e.frame);
        EXPECT_EQ(o.kind, e.kind);
        EXPECT_EQ(o.collected, e.collected);
        EXPECT_EQ(o.fade, e.fade);
        EXPECT_EQ(o.labelX, e.labelX);
        EXPECT_EQ(o.labelY, e.labelY);
        EXPECT_EQ(o.labelChain, e.labelChain);
    }
}

WorldList listOf(const std::vector<WorldObject>& objects) {
    WorldList list;
    for (const WorldObject& o : objects) list.push_back(o);
    return list;
}

TEST(WorldListFrame, BellsAnimateDriftFadeAndComeBackAsEachBellDoesAlone) {
    for (const std::uint32_t seed : {1u, 99u, 123456789u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::vector<WorldObject> expected = edgeCases(ObjectKind::Bell);
        WorldList list = listOf(expected);
        Random one;
        one.seed(seed);
        Random all = one;

        for (WorldObject& bell : expected) {
            bell.animate();
            bell.move(one);
        }
        bool anyOut = false;
        for (WorldObject& bell : expected) {
            anyOut |= bell.leftField();
            respawn(bell, ObjectKind::Bell, one);
        }

        const bool mayBeOut = list.animateAndDrift();
        list.fadeLabels(all);
        if (mayBeOut) respawnBells(list, all);

        EXPECT_TRUE(anyOut);
        EXPECT_TRUE(mayBeOut);
        EXPECT_EQ(all.state(), one.state());
        expectSameObjects(expected, list);
    }
}

TEST(WorldListFrame, BlocksAnimateDriftAndComeBackAsEachBlockDoesAlone) {
    for (const std::int32_t level : {1, 5, 30}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        std::vector<WorldObject> expected = edgeCases(ObjectKind::Platform);
        for (WorldObject& block : expected) block.fade = 0;  // only bells fade
        WorldList list = listOf(expected);
        Random one;
        one.seed(7);
        Random all = one;

        for (std::size_t i = 0; i < expected.size(); ++i) {
            expected[i].animate();
            expected[i].move(one);
            respawn(expected[i], blockKindAt(i, level), one);
        }
        if (list.animateAndDrift()) respawnBlocks(list, level, all);

        EXPECT_EQ(all.state(), one.state());
        expectSameObjects(expected, list);
    }
}

TEST(WorldListFrame, SaysNoObjectIsOutOnlyWhenNoneIs) {
    WorldList inside = {objectAt(ObjectKind::Bell, -31, 478, 0, 0, 0),
                        objectAt(ObjectKind::Bell, 640, -200, 0, 0, 0)};
    EXPECT_FALSE(inside.animateAndDrift());
    WorldList left = {objectAt(ObjectKind::Bell, 100, 0, 0, 0, 0),
                      objectAt(ObjectKind::Bell, -32, 0, 0, 0, 0)};
    EXPECT_TRUE(left.animateAndDrift());
    WorldList bottom = {objectAt(ObjectKind::Bell, 100, 479, 0, 0, 0)};
    EXPECT_TRUE(bottom.animateAndDrift());
}

// An object whose every field holds a value of its own, from `base` on.
WorldObject distinctFields(std::int32_t base, ObjectKind kind) {
    WorldObject o;
    o.x = base + 1;
    o.y = base + 2;
    o.collected = base + 3;
    o.frame = base + 4;
    o.tick = base + 5;
    o.kind = kind;
    o.labelX = base + 6;
    o.labelY = base + 7;
    o.labelChain = base + 8;
    o.fade = base + 9;
    return o;
}

TEST(WorldListFields, EachFieldIsKeptAndWrittenApartFromTheOthers) {
    const WorldObject a = distinctFields(0, ObjectKind::Hazard);
    const WorldObject b = distinctFields(10, ObjectKind::Bell);
    WorldList list = {a, a, a};
    list[1] = b;
    list[2].labelY = 27;
    WorldObject c = a;
    c.labelY = 27;
    expectSameObjects({a, b, c}, list);
}

}  // namespace
