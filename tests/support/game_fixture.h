// A game over recording services, with score.dat in a fresh temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game.h"
#include "recording_services.h"
#include "temp_dir.h"

class GameFixture : public ::testing::Test {
protected:
    TempDir dir;
    RecordingServices rec{dir.file("score.dat")};
    Game game{rec.services};

    // The service calls logged since the last call of this function, one per entry.
    std::vector<std::string> calls() {
        std::vector<std::string> lines;
        std::istringstream text(rec.log.take());
        for (std::string line; std::getline(text, line);) lines.push_back(line.substr(2));
        return lines;
    }

    static std::size_t countOf(const std::vector<std::string>& lines, const std::string& line) {
        std::size_t n = 0;
        for (const std::string& l : lines) n += l == line ? 1 : 0;
        return n;
    }

    void hold(std::uint32_t mask) { rec.input.setHeld(mask); }

    // Steps the game from start-up to the first play frame: title, press, start of play.
    void startGame() {
        game.loadResources();
        hold(0);
        game.step();  // title drawn, guard disarmed
        hold(kJumpMask);
        game.step();  // press: start of play next
        hold(0);
        game.step();  // start of play
        ASSERT_EQ(game.scene, Scene::Play);
        calls();
    }

    // A play frame with nothing else in the world than what the test puts there.
    void emptyWorld() {
        game.blocks.clear();
        game.bells.clear();
    }

public:
    static WorldObject object(ObjectKind kind, std::int32_t x, std::int32_t y) {
        WorldObject o;
        o.kind = kind;
        o.x = x;
        o.y = y;
        return o;
    }

    static constexpr std::uint32_t kLeftMask = 1u << 0;
    static constexpr std::uint32_t kRightMask = 1u << 1;
    static constexpr std::uint32_t kJumpMask = 1u << 4;
};
