/*
 * Runs the rules of play frame by frame against recording services and checks both the game's
 * state and the exact order of calls the services receive. A typical test starts a game, empties
 * the world, places a few objects by hand, steps once or more and then reads the state or the call
 * log. Taking the log also empties it, so a bare calls() throws away what came before the part
 * under test. Objects are placed where they must be before the frame moves them, so the expected
 * distances already allow for one frame of drift and fall.
 */
#include <gtest/gtest.h>

#include "game_fixture.h"

namespace {

using PlayScene = GameFixture;

TEST_F(PlayScene, StartOfPlayLoadsEffectsAndMusicAndSetsUpTheFirstLevel) {
    game.loadResources();
    // Drops the texture and pacer calls of loading, so the expected list holds one step's calls
    // alone.
    calls();
    game.scene = Scene::StartOfPlay;
    // Leftover values from an earlier game: setting up the first level must overwrite both, the
    // level with 1 and the counter with 0.
    game.level = 40;
    game.frameCounter = 17;
    game.step();
    const std::vector<std::string> expected = {"input.poll 0",
                                               "sound.beginFrame",
                                               "sound.load data\\crash16_c.wav",
                                               "sound.load data\\fall00.wav",
                                               "sound.load data\\bell10.wav",
                                               "sound.load data\\pyoro26.wav",
                                               "music.load data\\bgm00.mid",
                                               "music.play",
                                               "gfx.applyRenderStates",
                                               "gfx.selectFont 16",
                                               "pacer.wait 60"};
    EXPECT_EQ(calls(), expected);
    EXPECT_EQ(game.scene, Scene::Play);
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.frameCounter, 0);
    EXPECT_EQ(game.blocks.size(), 24u);
    EXPECT_EQ(game.bells.size(), 2u);
    EXPECT_EQ(game.player.x, 320);
    EXPECT_EQ(game.player.y, 320);
}

TEST_F(PlayScene, WithNoButtonThePlayerLandsOnTheStartPlatformInTheFifthFrame) {
    startGame();
    for (int frame = 1; frame <= 4; ++frame) {
        game.step();
        ASSERT_TRUE(game.player.airborne) << frame;
    }
    // Four frames at 2 pixels bring y from 320 to 328. The fifth falls 5 to 333, which puts the
    // feet (y + 32) at 365, past the platform's 362, so landing pulls y back to 362 - 32 = 330.
    game.step();
    EXPECT_FALSE(game.player.airborne);
    EXPECT_TRUE(game.player.standing);
    EXPECT_EQ(game.player.y, 330);
    EXPECT_EQ(game.blocks[0].y, 362);
    EXPECT_EQ(game.player.gauge, 12);
    // It rides the platform from then on: same offset every frame.
    for (int frame = 0; frame < 20; ++frame) {
        game.step();
        ASSERT_EQ(game.player.y + 32, game.blocks[0].y);
        ASSERT_TRUE(game.player.standing);
    }
}

TEST_F(PlayScene, FrameCallsComeInPainterOrderInsideTheBracket) {
    startGame();
    emptyWorld();
    game.blocks.push_back(object(ObjectKind::Platform, 100, 100));
    game.bells.push_back(object(ObjectKind::Bell, 500, 100));
    // Four is the smallest gauge that survives a frame without the jump button; a smaller one
    // would be cleared before drawing. Each unit is one 8 pixel sprite.
    game.player.gauge = 4;
    game.step();
    const std::vector<std::string> expected = {
        "input.poll 0",
        "sound.beginFrame",
        "gfx.beginScene",
        "gfx.clear 3 ff000000",
        "gfx.drawSprite 320 322 0 0 32 32 data\\Chara.dds ffffffff",
        "gfx.drawSprite 99 102 32 0 64 32 data\\Chara.dds ffffffff",
        "gfx.drawSprite 499 102 96 0 128 32 data\\Chara.dds ffffffff",
        "gfx.drawSprite 0 460 0 0 8 8 data\\gauge.dds ffffffff",
        "gfx.drawSprite 8 460 0 0 8 8 data\\gauge.dds ffffffff",
        "gfx.drawSprite 16 460 0 0 8 8 data\\gauge.dds ffffffff",
        "gfx.drawSprite 24 460 0 0 8 8 data\\gauge.dds ffffffff",
        "gfx.drawText 243 462 ffff007f SCORE:000000000000000  MAX CHAIN:0000  LEVEL:01",
        "gfx.drawText 240 460 ffffffff SCORE:000000000000000  MAX CHAIN:0000  LEVEL:01",
        "gfx.present",
        "gfx.endScene",
        "pacer.wait 60"};
    // The first frame spawns a bell (counter 1), which is drawn last of the bells.
    std::vector<std::string> got = calls();
    // An ASSERT, because the indexing and erasing below rely on there being exactly one call more
    // than expected.
    ASSERT_EQ(got.size(), expected.size() + 1);
    // Index 7 follows the player, the platform and the placed bell. Only the start of the line is
    // compared, since the new bell's x is fixed at 640 but its height is not known here.
    EXPECT_TRUE(got[7].starts_with("gfx.drawSprite 640 "));
    got.erase(got.begin() + 7);
    EXPECT_EQ(got, expected);
}

// Offset of an object's cell from the player's at the moment contact is tested, and whether that
// counts as touching.
struct ContactCase {
    std::int32_t dx;
    std::int32_t dy;
    bool touches;
};

// Both distances must be below 12 at once: 11,11 touches while 11,12 does not. The negative rows
// show that the limit is the same on either side.
TEST_F(PlayScene, HazardContactNeedsCellsCloserThanTwelvePixels) {
    const ContactCase cases[] = {{12, 0, false}, {11, 0, true},  {-12, 0, false}, {-11, 0, true},
                                 {0, 12, false}, {0, 11, true},  {0, -12, false}, {0, -11, true},
                                 {11, 11, true}, {11, 12, false}};
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        startGame();
        emptyWorld();
        Player& p = game.player;
        // After the player's update (y + 2) and the hazard's move (x - 1, y + 2) the offsets hold.
        game.blocks.push_back(object(ObjectKind::Hazard, p.x + c.dx + 1, p.y + c.dy));
        game.step();
        const std::vector<std::string> log = calls();
        EXPECT_EQ(game.scene, c.touches ? Scene::GameOver : Scene::Play);
        EXPECT_EQ(countOf(log, "sound.play data\\crash16_c.wav"), c.touches ? 1u : 0u);
        // Contact changes the scene in the middle of the frame, yet drawing and pacing still
        // complete; the next step is the first to run as game over.
        EXPECT_EQ(log.back(), "pacer.wait 60");  // the frame still runs to its end
        EXPECT_EQ(log[log.size() - 2], "gfx.endScene");
    }
}

TEST_F(PlayScene, BellContactNeedsCellsCloserThanTwentyFivePixels) {
    const ContactCase cases[] = {
        {24, 24, true}, {25, 0, false}, {0, 25, false}, {-24, -24, true}, {-25, 0, false}};
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        startGame();
        emptyWorld();
        Player& p = game.player;
        // The extra 1 in x cancels the bell's drift to the left. Nothing is added to y because the
        // bell and the player both drop 2 in this frame. For 24,24 the bell therefore ends exactly
        // 24 away on both axes.
        game.bells.push_back(object(ObjectKind::Bell, p.x + c.dx + 1, p.y + c.dy));
        game.step();
        // The bell that the first frame spawns is appended behind the placed one, so index 0 is
        // still the bell under test.
        EXPECT_EQ(game.bells[0].collected, c.touches ? 1 : 0);
        EXPECT_EQ(game.player.chain, c.touches ? 1u : 0u);
    }
}

// A bell is worth its chain number times the level. At level 3 the three bells add 3, 6 and 9,
// giving totals of 3, 9 and 18; after the landing the next bell adds 3 again, for 21.
TEST_F(PlayScene, BellsScoreChainTimesLevelAndLandingEndsTheChain) {
    startGame();
    emptyWorld();
    game.level = 3;
    Player& p = game.player;
    p.gauge = 23;
    // Three bells taken one per frame, each placed where the falling player will be.
    std::vector<std::uint32_t> scores;
    std::size_t lastBell = 0;
    for (int i = 0; i < 3; ++i) {
        // The index is taken before the step because the frame itself may append a spawned bell,
        // so back() could be the wrong one afterwards.
        lastBell = game.bells.size();
        game.bells.push_back(object(ObjectKind::Bell, p.x + 1, p.y));
        game.step();
        scores.push_back(p.scoreLow);
        calls();
    }
    EXPECT_EQ(scores, (std::vector<std::uint32_t>{3, 9, 18}));
    EXPECT_EQ(p.chain, 3u);
    EXPECT_EQ(p.maxChain, 3u);
    EXPECT_EQ(p.gauge, 24);  // capped
    EXPECT_EQ(game.bells[lastBell].labelChain, 3);
    EXPECT_EQ(game.bells[lastBell].fade, 255);

    // Land on a platform that the feet reach in this frame (falling 11 pixels against its 2),
    // then the next bell is the first of a new chain.
    p.speedY = 3;
    // The feet end the frame at p.y + 43. The platform starts at p.y + 40 and sinks to p.y + 42,
    // so the feet pass its top by one pixel.
    game.blocks.push_back(object(ObjectKind::Platform, p.x + 1, p.y + 32 + 11 - 2 - 1));
    game.step();
    ASSERT_TRUE(p.standing);
    EXPECT_EQ(p.chain, 0u);
    game.bells.push_back(object(ObjectKind::Bell, p.x + 1, p.y));
    game.step();
    EXPECT_EQ(p.scoreLow, 21u);
    EXPECT_EQ(p.chain, 1u);
    // Landing clears the running chain but leaves the longest one alone.
    EXPECT_EQ(p.maxChain, 3u);
}

// Bells are counted in list order, each one raising the chain before the next is scored: at level
// 1 that is 1 + 2 = 3 points, with one sound per bell.
TEST_F(PlayScene, SeveralBellsInOneFrameCountWithSuccessiveChainNumbers) {
    startGame();
    emptyWorld();
    Player& p = game.player;
    game.bells.push_back(object(ObjectKind::Bell, p.x + 1, p.y));
    game.bells.push_back(object(ObjectKind::Bell, p.x + 5, p.y + 3));
    game.step();
    EXPECT_EQ(countOf(calls(), "sound.play data\\bell10.wav"), 2u);
    EXPECT_EQ(game.bells[0].labelChain, 1);
    EXPECT_EQ(game.bells[1].labelChain, 2);
    EXPECT_EQ(p.scoreLow, 3u);
}

TEST_F(PlayScene, FallingBelowTheFieldEndsTheGame) {
    // After the fall of 2 the heights are 490 and 491, so 490 is the last y at which play goes on.
    for (const auto& [y, ends] : {std::pair{488, false}, std::pair{489, true}}) {
        startGame();
        emptyWorld();
        game.player.y = y;  // the update adds 2 at speed 0
        game.step();
        EXPECT_EQ(game.player.y, y + 2);
        EXPECT_EQ(game.scene, ends ? Scene::GameOver : Scene::Play);
        EXPECT_EQ(countOf(calls(), "sound.play data\\fall00.wav"), ends ? 1u : 0u);
    }
}

TEST_F(PlayScene, StandingPlayerWalksOffWhenTheHorizontalDistanceReachesThirty) {
    startGame();
    emptyWorld();
    Player& p = game.player;
    p.landAt(200);
    // The platform's top is at 200 + 32, exactly under the feet, so the player starts out properly
    // supported.
    game.blocks.push_back(object(ObjectKind::Platform, p.x, 232));
    hold(kRightMask);
    std::int32_t frames = 0;
    // The bound of 20 turns a player who never walks off into a failed check instead of an endless
    // loop.
    while (p.standing && frames < 20) {
        game.step();
        ++frames;
    }
    // Walking right 3 a frame while riding (-1) against the platform's -1: distance +3 a frame.
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(p.x - game.blocks[0].x, 30);
    EXPECT_TRUE(p.airborne);
    EXPECT_EQ(p.gauge, 12);
    EXPECT_EQ(p.speedY, 0);
}

// A hazard does not count as support, so the list holds no platform to measure a distance from. In
// that case the player keeps standing rather than walking off.
TEST_F(PlayScene, StandingWithNoPlatformAtAllStaysStanding) {
    startGame();
    emptyWorld();
    game.blocks.push_back(object(ObjectKind::Hazard, 0, 0));
    game.player.landAt(200);
    game.step();
    EXPECT_TRUE(game.player.standing);
}

TEST_F(PlayScene, LevelRisesInThe401stFrameAndBellsComeSixPerLevel) {
    startGame();
    emptyWorld();
    std::vector<std::int32_t> bellSpawnFrames;
    for (std::int32_t frame = 1; frame <= 402; ++frame) {
        const std::size_t before = game.bells.size();
        // Calls the rules directly instead of step(), so the frames go on even after the falling
        // player has ended the game and changed the scene.
        game.playFrame();
        if (game.bells.size() > before) bellSpawnFrames.push_back(frame);
        if (frame == 400) {
            EXPECT_EQ(game.level, 1);
        }
    }
    EXPECT_EQ(game.level, 2);
    EXPECT_EQ(game.frameCounter, 1);
    // Bells come when the counter is 1 and then every 75 frames, which gives six up to frame 376.
    // The level rise in frame 401 sets the counter back to 0, so frame 402 has counter 1 and
    // spawns again.
    EXPECT_EQ(bellSpawnFrames, (std::vector<std::int32_t>{1, 76, 151, 226, 301, 376, 402}));
}

TEST_F(PlayScene, LevelAndListsStopAtTheirCaps) {
    startGame();
    // Run the rules straight through (whatever becomes of the player) until level 99 and beyond.
    std::size_t blocksAtRise24 = 0;
    // A level lasts 401 frames, so the 98 rises from 1 to 99 take 39298 frames; the remaining 802
    // would bring two more rises if there were no cap.
    for (std::int32_t frame = 1; frame <= 100 * 401; ++frame) {
        const std::int32_t levelBefore = game.level;
        const std::size_t blocksBefore = game.blocks.size();
        game.playFrame();
        if (game.level != levelBefore) {
            if (game.level >= 25) {
                // Must hold before back() is read, since only then is the last block the one this
                // rise added. It is still at x 640 because it has not yet moved.
                ASSERT_EQ(game.blocks.size(), blocksBefore + 1);
                EXPECT_EQ(game.blocks.back().x, 640);
                EXPECT_EQ(game.blocks.back().kind, ObjectKind::Hazard);
                EXPECT_LT(game.blocks.back().y, 480);
            }
            if (game.level == 24) blocksAtRise24 = game.blocks.size();
        }
    }
    // Rises up to level 24 add no block. Those to levels 25 through 99 add one each, so 24 + 75 =
    // 99 blocks at the end.
    EXPECT_EQ(blocksAtRise24, 24u);
    EXPECT_EQ(game.level, 99);
    EXPECT_EQ(game.blocks.size(), 99u);
    EXPECT_EQ(game.bells.size(), 104u);
}

}  // namespace
