// Per-frame movement, landing, scoring and drawing of the player.
#include "player.h"

#include "data_files.h"
#include "screen.h"

namespace {

// Moves the player one frame at a time from the held buttons and keeps its gauge, score and chain.
// update only moves; the play scene then tests contacts and calls landAt or leavePlatform, which
// switch between standing and airborne. Drawing advances only the animation counters, so skipping
// it leaves the movement unchanged.
constexpr std::int32_t kRightmostX = kFieldWidth - kCell;  // keeps the cell inside the field
constexpr std::uint32_t kMaxPointsPerAddition = 100000000u;
constexpr std::uint32_t kLowPartLimit = 1000000000u;

}  // namespace

void Player::reset() {
    x = kStartX;
    y = kStartY;
    dirX = 0;
    speedY = 0;
    airborne = true;
    gauge = 0;
    fallTick = 0;
    standing = false;
    scoreLow = 0;
    scoreHigh = 0;
    chain = 0;
    maxChain = 0;
}

void Player::update(InputService& input, SoundService& sound) {
    dirX = 0;
    // Saved before the move, because the landing test needs where the feet were as well as where
    // they are.
    prevY = y;
    if (input.isPressed(buttons::kLeft, buttons::kKeySet) != 0) dirX = -1;
    // Right is asked last, so it wins when both are held.
    if (input.isPressed(buttons::kRight, buttons::kKeySet) != 0) dirX = 1;

    const bool jumpHeld = input.isPressed(buttons::kJump, buttons::kKeySet) != 0;
    if (jumpHeld && gauge > 0) {
        // A held jump drains one unit every third frame; the countdown runs on across presses.
        --jumpTick;
        // From 2 the countdown goes 1, 0, -1, so the third frame takes the unit.
        if (jumpTick < 0) {
            --gauge;
            jumpTick = 2;
        }
        airborne = true;
        speedY = -3;
        fallTick = 0;
        standing = false;
        if (jumpHeldFrames == 0) sound.play(data_files::kJumpSound);
        ++jumpHeldFrames;
    }
    if (!jumpHeld && gauge >= 1 && gauge <= 3) gauge = 0;  // a remnant is lost on release
    if (!jumpHeld) jumpHeldFrames = 0;

    if (airborne) {
        ++fallTick;
        if (fallTick == 5) {
            fallTick = 0;
            ++speedY;
        }
        if (speedY > 3) speedY = 3;
    }

    x += 3 * dirX;
    // Speed -3 rises 7 pixels a frame, 0 sinks 2 and the limit of 3 falls 11. A standing player
    // has speed 0 and so still moves down 2.
    y += 3 * speedY + 2;
    if (standing) x -= 1;  // ride the platform's drift
    // Clamped after the drift, which could otherwise carry a standing player past the left edge.
    if (x < 0) x = 0;
    if (x > kRightmostX) x = kRightmostX;
}

// `top` is for the player's own cell, so the caller subtracts a cell from the platform's top.
// maxChain survives the landing.
void Player::landAt(std::int32_t top) {
    gauge = kLandingGauge;
    airborne = false;
    speedY = 0;
    y = top;
    standing = true;
    chain = 0;
}

void Player::leavePlatform() {
    gauge = kLandingGauge;
    airborne = true;
    speedY = 0;
    standing = false;
}

void Player::addScore(std::uint32_t points) {
    if (points > kMaxPointsPerAddition) points = kMaxPointsPerAddition;
    scoreLow += points;
    // The cap on points means one carry is enough and the sum fits 32 bits: 999999999 plus
    // 100000000 leaves 99999999 and adds 1 to the high part.
    if (scoreLow >= kLowPartLimit) {
        scoreLow -= kLowPartLimit;
        ++scoreHigh;
    }
}

void Player::draw(GraphicsService& graphics, const Texture* charaTexture) {
    ++animTick;
    // The frame changes on every sixth draw, so the four frames repeat after 24 draws.
    if (animTick > 5) {
        animTick = 0;
        ++animFrame;
    }
    if (animFrame == 4) animFrame = 0;
    const SourceRect source{0, kCell * animFrame, kCell, kCell * animFrame + kCell};
    graphics.drawSprite(x, y, source, charaTexture, kOpaqueWhite);
}
