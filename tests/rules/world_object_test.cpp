/*
 * Runs the world object rules and compares the resulting fields, or the logged drawing calls, with
 * values worked out by hand. Random results are predicted with a twin: the test copies the
 * generator just before the call, then draws from the copy with the same limits in the same order.
 * The order of draws is therefore part of what is tested, and swapping two of them in the rules or
 * in the expectations breaks the comparison.
 */
#include "world_object.h"

#include <gtest/gtest.h>

#include <set>

#include "game_fixture.h"

namespace {

TEST(WorldObjectAnimation, AdvancesARowEverySixFramesThroughFourRows) {
    WorldObject o;
    std::vector<std::int32_t> frames;
    for (int i = 0; i < 30; ++i) {
        o.animate();
        frames.push_back(o.frame);
    }
    // The row is recorded after each call, so the sixth call already shows row 1 and the list
    // opens with five zeros, not six. Row 3 wraps to 0 at call 24.
    const std::vector<std::int32_t> expected = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2,
                                                2, 2, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(frames, expected);
}

TEST(WorldObjectMotion, DriftsOneLeftTwoDownAndKeepsPlayerFieldsZero) {
    WorldObject o;
    o.x = 100;
    o.y = 50;
    Random random;
    o.move(random);
    EXPECT_EQ(o.x, 99);
    EXPECT_EQ(o.y, 52);
    EXPECT_EQ(o.dirX, 0);
    EXPECT_EQ(o.speedY, 0);
}

TEST(WorldObjectMotion, CollectedBellShowsItsLabelFor85FramesThenComesBack) {
    RecordingServices rec;
    Random random;
    WorldObject bell;
    bell.kind = ObjectKind::Bell;
    bell.x = 300;
    bell.y = 100;
    bell.collected = 1;
    bell.fade = 255;
    bell.labelX = 300;
    bell.labelY = 100;
    bell.labelChain = 7;

    // Frame of collection: alpha 255, shadow first at +2,+2.
    bell.draw(rec.graphics, nullptr);
    EXPECT_EQ(rec.log.take(),
              "  gfx.drawText 302 102 ff007fff    7 CHAIN!!\n"
              "  gfx.drawText 300 100 ffffffff    7 CHAIN!!\n");
    // Each move takes 3 off the fade, so 84 moves leave 255 - 252 = 3, and the next one reaches 0
    // and sends the bell back.
    for (int frame = 1; frame <= 84; ++frame) {
        bell.move(random);
        ASSERT_EQ(bell.fade, 255 - 3 * frame);
        ASSERT_EQ(bell.collected, 1);
    }
    EXPECT_EQ(bell.fade, 3);
    bell.draw(rec.graphics, nullptr);
    EXPECT_EQ(rec.log.take(),
              "  gfx.drawText 302 102 03007fff    7 CHAIN!!\n"
              "  gfx.drawText 300 100 03ffffff    7 CHAIN!!\n");

    // Copied only now, so the prediction starts from the state this last move sees, whatever the
    // earlier moves drew. The height is drawn before the row.
    Random expected = random;
    bell.move(random);  // the 86th frame
    EXPECT_EQ(bell.fade, 0);
    EXPECT_EQ(bell.collected, 0);
    EXPECT_EQ(bell.kind, ObjectKind::Bell);
    EXPECT_EQ(bell.x, 640);
    EXPECT_EQ(bell.y, expected.r(640) - 180);
    EXPECT_EQ(bell.frame, expected.r(4));
    EXPECT_EQ(bell.labelChain, 7);  // the label fields are left as they were
}

TEST(WorldObjectDraw, DrawsItsCellFromTheKindColumnAndFrameRow) {
    RecordingServices rec;
    auto texture = rec.textures.load("data\\Chara.dds", 1);
    // Drops what loading the texture logged, so only the drawing call is left to compare.
    rec.log.take();
    WorldObject o;
    o.kind = ObjectKind::Hazard;
    o.frame = 3;
    o.x = -5;
    o.y = 470;
    o.draw(rec.graphics, texture.get());
    EXPECT_EQ(rec.log.take(), "  gfx.drawSprite -5 470 64 96 96 128 data\\Chara.dds ffffffff\n");
}

struct RespawnCase {
    std::int32_t x;
    std::int32_t y;
    bool comesBackLeft;
    bool comesBackBottom;
};

TEST(WorldObjectRespawn, LeftAndBottomEdges) {
    const RespawnCase cases[] = {
        {-32, 100, false, false}, {-33, 100, true, false}, {10, 480, false, false},
        {10, 481, false, true},   {-33, 481, true, false},  // after the left reset y is < 480
    };
    for (const RespawnCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        WorldList bells = {GameFixture::object(ObjectKind::Bell, c.x, c.y)};
        // Non-zero values make the reset visible, and prove in the staying cases that nothing was
        // cleared.
        bells[0].fade = 30;
        bells[0].collected = 1;
        bells[0].tick = 4;
        Random random;
        random.seed(99);
        Random expected = random;
        respawnBells(bells, random);
        const WorldObject& o = bells[0];
        // Both limits still belong to the field: x -32 and y 480 stay, x -33 and y 481 come back.
        // A return from the left draws y and then the row; one from the bottom draws y, x and then
        // the row.
        if (c.comesBackLeft) {
            EXPECT_EQ(o.x, 640);
            EXPECT_EQ(o.y, expected.r(480));
            EXPECT_EQ(o.frame, expected.r(4));
        } else if (c.comesBackBottom) {
            EXPECT_EQ(o.y, -32 * (expected.r(5) + 1));
            EXPECT_EQ(o.x, 32 * expected.r(20));
            EXPECT_EQ(o.frame, expected.r(4));
        } else {
            EXPECT_EQ(o.x, c.x);
            EXPECT_EQ(o.y, c.y);
            EXPECT_EQ(o.fade, 30);
            continue;
        }
        EXPECT_EQ(o.fade, 0);
        EXPECT_EQ(o.collected, 0);
        EXPECT_EQ(o.tick, 0);
        EXPECT_EQ(o.kind, ObjectKind::Bell);
    }
}

TEST(WorldObjectRespawn, BottomRespawnLandsOnTheGridAboveTheField) {
    std::set<std::int32_t> ys;
    Random random;
    for (int i = 0; i < 500; ++i) {
        WorldList bells = {GameFixture::object(ObjectKind::Bell, 0, 481)};
        respawnBells(bells, random);
        ys.insert(bells[0].y);
        EXPECT_EQ(bells[0].x % 32, 0);
        EXPECT_GE(bells[0].x, 0);
        EXPECT_LE(bells[0].x, 608);
    }
    // Equality asks for two things: no height off the grid, and each of the five heights met at
    // least once in 500 returns. The highest is -32 * (4 + 1) = -160.
    EXPECT_EQ(ys, (std::set<std::int32_t>{-160, -128, -96, -64, -32}));
}

TEST(WorldObjectRespawn, BlocksComeBackAsHazardsUpToTheLevelIndex) {
    for (std::int32_t level : {1, 5, 23}) {
        WorldList blocks;
        for (int i = 0; i < 24; ++i)
            blocks.push_back(GameFixture::object(ObjectKind::Platform, -40, 0));
        Random random;
        respawnBlocks(blocks, level, random);
        for (std::int32_t i = 0; i < 24; ++i) {
            // The level index itself is included: level 1 turns blocks 0 and 1 into hazards, and
            // level 23 turns all 24.
            EXPECT_EQ(blocks[static_cast<std::size_t>(i)].kind,
                      i <= level ? ObjectKind::Hazard : ObjectKind::Platform)
                << "level " << level << " index " << i;
        }
    }
}

TEST(WorldObjectSpawn, AppendsAtTheRightEdge) {
    WorldList blocks(3);
    Random random;
    random.seed(7);
    Random expected = random;
    spawnObject(blocks, ObjectKind::Hazard, random);
    ASSERT_EQ(blocks.size(), 4u);
    const WorldObject& o = blocks.back();
    EXPECT_EQ(o.x, 640);
    EXPECT_EQ(o.y, expected.r(480));
    EXPECT_EQ(o.frame, expected.r(4));
    EXPECT_EQ(o.kind, ObjectKind::Hazard);
    EXPECT_EQ(o.tick + o.fade + o.collected + o.labelX + o.labelY + o.labelChain, 0);
}

using PopulateWorld = GameFixture;

TEST_F(PopulateWorld, FillsTheGridWithPlatformsAndTwoBells) {
    // Both lists start too long and full of the wrong kind, so leftovers would show in the sizes
    // or kinds.
    game.blocks.assign(50, object(ObjectKind::Hazard, 1, 1));
    game.bells.assign(50, object(ObjectKind::Hazard, 1, 1));
    game.random.seed(12345);
    Random expected = game.random;
    game.populateWorld();

    ASSERT_EQ(game.blocks.size(), 24u);
    ASSERT_EQ(game.bells.size(), 2u);
    for (std::size_t i = 0; i < 24; ++i) {
        const std::int32_t y = 24 * expected.r(20);
        const std::int32_t x = 32 * expected.r(20);
        const std::int32_t frame = expected.r(4);
        // Block 0 is placed by hand afterwards, but its three draws are still made. Skipping
        // before them would shift the prediction for all later blocks.
        if (i == 0) continue;
        EXPECT_EQ(game.blocks[i].y, y);
        EXPECT_EQ(game.blocks[i].x, x);
        EXPECT_EQ(game.blocks[i].frame, frame);
        EXPECT_EQ(game.blocks[i].kind, ObjectKind::Platform);
    }
    EXPECT_EQ(game.blocks[0].x, 320);
    EXPECT_EQ(game.blocks[0].y, 352);
    EXPECT_EQ(game.blocks[0].kind, ObjectKind::Platform);
    // Block 0 gets a second row, drawn after all 24 blocks and before the bells; the bell checks
    // below depend on that place in the sequence.
    EXPECT_EQ(game.blocks[0].frame, expected.r(4));
    for (const WorldObject& bell : game.bells) {
        EXPECT_EQ(bell.y, 24 * expected.r(20));
        EXPECT_EQ(bell.x, 32 * expected.r(20));
        EXPECT_EQ(bell.frame, expected.r(4));
        EXPECT_EQ(bell.kind, ObjectKind::Bell);
    }
}

}  // namespace
