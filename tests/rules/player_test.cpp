/*
 * Checks the player's own rules without a game around it: walking, falling, jumping on the gauge,
 * landing, scoring and animation. Each test sets the fields it needs, runs update() or one of the
 * event methods, and compares the fields and the recorded calls. The order of steps matters in
 * many tests, because reset() and landAt() overwrite the gauge and speed and so have to come
 * before any value set by hand.
 */
#include "player.h"

#include <gtest/gtest.h>

#include "game_fixture.h"

namespace {

// Holds a bare player and the recording services it is handed. Both are new for each test, so
// counters that reset() keeps cannot leak from one test to another.
class PlayerTest : public ::testing::Test {
protected:
    RecordingServices rec;
    Player player;

    // Holds the same buttons for the given number of frames. Consecutive calls with the same mask
    // therefore continue one press; a call with 0 in between makes the release.
    void update(std::uint32_t mask, int frames = 1) {
        rec.input.setHeld(mask);
        for (int i = 0; i < frames; ++i) player.update(rec.input, rec.sound);
    }
    // Empties the log as it reads it, so a second call reports only the sounds made since the
    // first.
    std::string soundsPlayed() { return rec.log.take(); }

    static constexpr std::uint32_t L = GameFixture::kLeftMask;
    static constexpr std::uint32_t R = GameFixture::kRightMask;
    static constexpr std::uint32_t J = GameFixture::kJumpMask;
};

TEST_F(PlayerTest, StartsAllZeroWithTheProgramWideCountersAtTheirStartValues) {
    EXPECT_EQ(player.x + player.y + player.dirX + player.speedY + player.collected, 0);
    EXPECT_EQ(player.fallTick + player.prevY + player.gauge, 0);
    EXPECT_FALSE(player.airborne);
    EXPECT_FALSE(player.standing);
    EXPECT_EQ(player.scoreLow + player.scoreHigh + player.chain + player.maxChain, 0u);
    EXPECT_EQ(player.animTick, 0);
    EXPECT_EQ(player.animFrame, 0);
    EXPECT_EQ(player.jumpHeldFrames, 0);
    // The countdown to the next gauge drain starts at 2, which makes the third held frame the
    // first to take a unit.
    EXPECT_EQ(player.jumpTick, 2);
}

// The score and gauge belong to one game and are cleared. The animation and jump counters run on
// from one game to the next, so the odd values set here must survive.
TEST_F(PlayerTest, ResetPutsItInTheAirAboveTheStartPlatformAndKeepsTheCounters) {
    player.animFrame = 3;
    player.jumpTick = 0;
    player.jumpHeldFrames = 9;
    player.scoreHigh = 4;
    player.gauge = 20;
    player.standing = true;
    player.reset();
    EXPECT_EQ(player.x, 320);
    EXPECT_EQ(player.y, 320);
    EXPECT_TRUE(player.airborne);
    EXPECT_FALSE(player.standing);
    EXPECT_EQ(player.gauge, 0);
    EXPECT_EQ(player.scoreHigh, 0u);
    EXPECT_EQ(player.animFrame, 3);
    EXPECT_EQ(player.jumpTick, 0);
    EXPECT_EQ(player.jumpHeldFrames, 9);
}

struct WalkCase {
    std::uint32_t buttons;
    std::int32_t startX;
    bool standing;
    std::int32_t expectedX;
    std::int32_t expectedDir;
};

// The step is 3 pixels, less 1 while riding, so right from 100 on a platform gives 102. The result
// is held between 0 and 608, where the 32 pixel cell ends at 640: 607 + 3 stops at 608, and the
// direction is set even when the edge blocks the move.
TEST_F(PlayerTest, WalksThreePixelsAFrameInsideTheField) {
    const WalkCase cases[] = {
        {L, 100, false, 97, -1},     {R, 100, false, 103, 1},
        {L | R, 100, false, 103, 1},  // both held: right wins
        {0, 100, false, 100, 0},     {L, 0, false, 0, -1},
        {L, 2, false, 0, -1},        {R, 607, false, 608, 1},
        {0, 100, true, 99, 0},  // riding: drifts left with the platform
        {0, 0, true, 0, 0},     // but never out of the field
        {R, 100, true, 102, 1},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "buttons " << c.buttons << " x " << c.startX);
        player.x = c.startX;
        player.y = 100;
        player.standing = c.standing;
        // Standing and airborne are kept as opposites, as landAt() and leavePlatform() leave them.
        player.airborne = !c.standing;
        player.speedY = 0;
        update(c.buttons);
        EXPECT_EQ(player.x, c.expectedX);
        EXPECT_EQ(player.dirX, c.expectedDir);
    }
}

// A frame moves y by 2 + 3 * speedY, and the speed rises before the move. Frame 5 thus already
// falls 5 pixels, from 328 to 333.
TEST_F(PlayerTest, FallsFasterEveryFifthFrameUpToThree) {
    player.reset();
    std::vector<std::int32_t> speeds;
    std::vector<std::int32_t> ys;
    for (int frame = 1; frame <= 20; ++frame) {
        update(0);
        speeds.push_back(player.speedY);
        ys.push_back(player.y);
    }
    const std::vector<std::int32_t> expectedSpeeds = {0, 0, 0, 0, 1, 1, 1, 1, 1, 2,
                                                      2, 2, 2, 2, 3, 3, 3, 3, 3, 3};
    EXPECT_EQ(speeds, expectedSpeeds);
    // 2 pixels a frame at speed 0, then 5, 8 and 11.
    EXPECT_EQ(ys[3], 328);
    EXPECT_EQ(ys[4], 333);
    // Frames 6 to 9 fall 5 each and frame 10 falls 8, which gives 361.
    EXPECT_EQ(ys[9], 333 + 4 * 5 + 8);
    EXPECT_EQ(ys[19], ys[18] + 11);
    EXPECT_EQ(player.prevY, ys[18]);
}

TEST_F(PlayerTest, JumpWithoutGaugeDoesNothing) {
    player.reset();
    // Three frames would be long enough to drain a unit if the press counted, yet neither the
    // countdown nor the held counter moves.
    update(J, 3);
    EXPECT_EQ(soundsPlayed(), "");
    EXPECT_EQ(player.jumpHeldFrames, 0);
    EXPECT_EQ(player.jumpTick, 2);
    EXPECT_GE(player.speedY, 0);
}

TEST_F(PlayerTest, HeldJumpDrainsAUnitEveryThirdFrameAndSoundsOncePerPress) {
    player.reset();
    // Landing fills the gauge to 12, which is what the jump below spends.
    player.landAt(300);
    update(J, 6);
    EXPECT_EQ(player.gauge, 10);
    EXPECT_EQ(player.speedY, -3);
    EXPECT_TRUE(player.airborne);
    EXPECT_FALSE(player.standing);
    EXPECT_EQ(player.jumpHeldFrames, 6);
    EXPECT_EQ(soundsPlayed(), "  sound.play data\\pyoro26.wav\n");
    // At speed -3 a frame moves 2 - 9 = -7 pixels, so six frames rise 42.
    EXPECT_EQ(player.y, 300 - 6 * 7);

    // The countdown carries over a release: one more frame of a new press drains again.
    update(0);
    EXPECT_EQ(player.jumpHeldFrames, 0);
    EXPECT_EQ(player.jumpTick, 2);
    update(J);
    EXPECT_EQ(player.jumpTick, 1);
    EXPECT_EQ(soundsPlayed(), "  sound.play data\\pyoro26.wav\n");
}

TEST_F(PlayerTest, ReleasingTheButtonLosesARemnantBelowFourUnits) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0, 0}, {1, 0}, {3, 0}, {4, 4}, {12, 12}};
    for (const auto& [gauge, after] : cases) {
        player.reset();
        // Set after reset(), which would otherwise clear it to 0.
        player.gauge = gauge;
        update(0);
        EXPECT_EQ(player.gauge, after) << "gauge " << gauge;
    }
    // With four units kept, a new press jumps again in mid-air.
    player.reset();
    player.gauge = 4;
    update(J);
    EXPECT_EQ(player.speedY, -3);
}

TEST_F(PlayerTest, LandingAndWalkingOffRefillTheGauge) {
    player.reset();
    player.chain = 5;
    player.speedY = 3;
    player.landAt(200);
    EXPECT_EQ(player.y, 200);
    EXPECT_EQ(player.gauge, 12);
    EXPECT_EQ(player.chain, 0u);
    EXPECT_TRUE(player.standing);
    EXPECT_FALSE(player.airborne);
    EXPECT_EQ(player.speedY, 0);

    // Walking off refills the gauge just as landing does, so the player leaves with a full jump
    // and falls from speed 0.
    player.gauge = 2;
    player.leavePlatform();
    EXPECT_EQ(player.gauge, 12);
    EXPECT_TRUE(player.airborne);
    EXPECT_FALSE(player.standing);
    EXPECT_EQ(player.speedY, 0);
}

// One addition counts for at most 100000000 points, and the low part holds nine digits. 999999999
// + 100000000 = 1099999999 leaves 99999999 and carries 1 into the high part. The cap also keeps
// the sum within 32 bits when the points are at the type's maximum.
TEST_F(PlayerTest, AddScoreCapsEachAdditionAndCarriesIntoTheHighPart) {
    struct Case {
        std::uint32_t low, high, points, expectedLow, expectedHigh;
    };
    const Case cases[] = {
        {0, 0, 150000000, 100000000, 0},   {0, 0, 100000000, 100000000, 0},
        {999999999, 0, 1, 0, 1},           {999999999, 7, 100000000, 99999999, 8},
        {900000000, 0, 4294967295u, 0, 1}, {5, 0, 0, 5, 0},
    };
    for (const Case& c : cases) {
        player.scoreLow = c.low;
        player.scoreHigh = c.high;
        player.addScore(c.points);
        EXPECT_EQ(player.scoreLow, c.expectedLow) << c.points;
        EXPECT_EQ(player.scoreHigh, c.expectedHigh) << c.points;
    }
}

TEST_F(PlayerTest, DrawingAdvancesItsOwnAnimation) {
    auto texture = rec.textures.load("data\\Chara.dds", 1);
    player.x = 10;
    player.y = 20;
    rec.log.take();
    // Drawing, not update(), drives the animation: a row lasts 6 draws. The seventh draw uses row
    // 1 (source y 32 to 64), and after 6 + 1 + 17 = 24 draws the four rows have wrapped to 0.
    for (int i = 0; i < 6; ++i) player.draw(rec.graphics, texture.get());
    EXPECT_EQ(player.animFrame, 1);
    rec.log.take();
    player.draw(rec.graphics, texture.get());
    EXPECT_EQ(rec.log.take(), "  gfx.drawSprite 10 20 0 32 32 64 data\\Chara.dds ffffffff\n");
    for (int i = 0; i < 17; ++i) player.draw(rec.graphics, texture.get());
    EXPECT_EQ(player.animFrame, 0);
}

}  // namespace
