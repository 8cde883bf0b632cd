// The title screen, which shows the best record and starts a game, and the game-over screen,
// which shows the frozen field and folds the finished game into the best record. Each takes
// the jump button only after it has seen it released.
#include <cstdio>

#include "game.h"
#include "screen.h"
#include "texts.h"

namespace {

// The top byte is alpha, as in WorldObject::draw, so both shadows are fully opaque.
constexpr std::uint32_t kBestLineShadow = 0xFFFF007Fu;
constexpr std::uint32_t kTitleShadow = 0xFF0080FFu;

}  // namespace

void Game::titleFrame() {
    GraphicsService& graphics = services_.graphics;
    // The picture is drawn on the first frame of a visit only; later frames just poll the button.
    if (!titleShown) {
        services_.scores.loadRecord(best);
        titleShown = true;
        openFrame(graphics);
        graphics.selectFont(kSmallFont);
        graphics.drawText(50, 40, texts::kSubtitle, kOpaqueWhite);
        graphics.drawText(20, 460, texts::kTitleNotice, kOpaqueWhite);
        char bestLine[96];
        // The two score parts print as one 15-digit number: high 12 and low 345 give
        // 000012000000345.
        std::snprintf(bestLine, sizeof bestLine, "HIGH-SCORE:%06u%09u  MAX CHAIN:%03u  ",
                      best.scoreHigh, best.scoreLow, best.maxChain);
        graphics.drawText(72, 302, bestLine, kBestLineShadow);
        graphics.drawText(70, 300, bestLine, kOpaqueWhite);
        graphics.selectFont(kLargeFont);
        graphics.drawText(3, 113, texts::kTitle, kTitleShadow);
        graphics.drawText(0, 110, texts::kTitle, kOpaqueWhite);
        closeFrame(graphics);
    }
    // A button still held from the scene before keeps the guard armed, so one long press cannot
    // skip the title.
    if (titleGuardArmed && !jumpHeld()) titleGuardArmed = false;
    if (!titleGuardArmed && jumpHeld()) {
        scene = Scene::StartOfPlay;
        // Both flags are put back for the next visit, which then reloads the record, redraws and
        // waits for a release again.
        titleShown = false;
        titleGuardArmed = true;
        services_.pacer.restart();
    }
}

void Game::gameOverFrame() {
    if (gameOverGuardArmed && !jumpHeld()) gameOverGuardArmed = false;

    GraphicsService& graphics = services_.graphics;
    openFrame(graphics);
    graphics.selectFont(kSmallFont);
    drawWorld();
    drawStatusLine();
    graphics.selectFont(kLargeFont);
    graphics.drawText(100, 180, texts::kGameOver, kOpaqueWhite);
    closeFrame(graphics);

    if (!gameOverGuardArmed && jumpHeld()) {
        // Merging comes before saving, so that the saved record counts this game.
        mergeBest();
        services_.scores.saveRecord(best);
        scene = Scene::LoadResources;
        gameOverGuardArmed = true;
        services_.music.stop();
    }
}

void Game::mergeBest() {
    // The low part decides only when the high parts are equal: 2 and 3 beats 1 and 500.
    if (best.scoreHigh < player.scoreHigh ||
        (best.scoreHigh == player.scoreHigh && best.scoreLow < player.scoreLow)) {
        best.scoreHigh = player.scoreHigh;
        best.scoreLow = player.scoreLow;
    }
    // The longest chain is judged apart from the score, so the two may come from different games.
    if (best.maxChain < player.maxChain) best.maxChain = player.maxChain;
}
