// The character: walks, jumps while its gauge lasts, falls under stepped gravity, lands on
// and rides platforms, and keeps the score and the chain of bells.
#pragma once

#include <cstdint>

#include "services.h"
#include "world_object.h"

struct Player : SpriteObject {
    std::int32_t fallTick = 0;  // frames since speedY last grew while airborne, 0 to 4
    std::int32_t prevY = 0;     // y at the start of the current frame
    bool airborne = false;
    std::int32_t gauge = 0;  // jump gauge, 0 to 24
    bool standing = false;   // riding a platform
    std::uint32_t scoreLow = 0;
    std::uint32_t scoreHigh = 0;
    std::uint32_t chain = 0;     // bells since the last landing
    std::uint32_t maxChain = 0;  // longest chain of this game

    // Counters that live for the whole program: a new game does not reset them.
    std::int32_t animTick = 0;
    std::int32_t animFrame = 0;
    std::int32_t jumpHeldFrames = 0;  // frames of the current jump press in which it acted
    std::int32_t jumpTick = 2;        // countdown to the next gauge unit a held jump drains

    static constexpr std::int32_t kStartX = 320;
    static constexpr std::int32_t kStartY = 320;
    static constexpr std::int32_t kLandingGauge = 12;
    static constexpr std::int32_t kMaxGauge = 24;

    // In the air above the start platform, without gauge, score or chain.
    void reset();
    // Moves the player from the buttons of this frame.
    void update(InputService& input, SoundService& sound);
    // Lands with the cell's top at `top`: refills the gauge and ends the chain.
    void landAt(std::int32_t top);
    // Walked off its platform: falls with a full gauge.
    void leavePlatform();
    // Adds at most one hundred million points, carrying into the high part.
    void addScore(std::uint32_t points);
    // Advances the player's own animation and draws its cell.
    void draw(GraphicsService& graphics, const Texture* charaTexture);
};
