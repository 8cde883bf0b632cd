// RankingPlatform on GTK 3, for one dialog window and its two entries: the entries read as
// code page 932 bytes, message boxes the dialog owns, the desktop's default browser and the
// process.
#pragma once

#include <gtk/gtk.h>

#include "ranking_platform.h"

class GtkRankingPlatform final : public RankingPlatform {
public:
    GtkRankingPlatform(GtkWindow* dialog, GtkEntry* name, GtkEntry* comment)
        : dialog_(dialog), name_(name), comment_(comment) {}

    std::string readField(std::int32_t controlId, std::size_t maxBytes) override;
    void showMessage(const char* text, const char* caption) override;
    void openAddress(const std::string& address) override;
    [[noreturn]] void endProgram(std::int32_t status) override;

private:
    GtkWindow* dialog_;
    GtkEntry* name_;
    GtkEntry* comment_;
};
