// The ranking dialog as a GTK 3 window: the Windows dialog's texts and controls, each button
// and key passed to the portable message table (handleRankingMessage) as the Windows dialog
// passes its messages.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <memory>
#include <string>

#include "gtk_ranking_platform.h"

class RankingWindow {
public:
    // Builds and shows the window; Send reads the record from `scoreFilePath`.
    explicit RankingWindow(std::string scoreFilePath);
    RankingWindow(const RankingWindow&) = delete;
    RankingWindow& operator=(const RankingWindow&) = delete;

    // A command from the button or key with the Windows control id `controlId`.
    void command(std::uint16_t controlId);
    // The window's close button.
    void close();

private:
    std::string scoreFilePath_;
    GtkWidget* window_;
    GtkWidget* name_;
    GtkWidget* comment_;
    std::unique_ptr<GtkRankingPlatform> platform_;
};
