// Entry point of ranksend on the desktop: shows the ranking dialog. Every way out of the
// dialog ends the process with status 0, so the main loop returns only if GTK ends it.
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "desktop_folders.h"
#include "ranking_window.h"

namespace {

// score.dat where the desktop game keeps it: the current folder when run from a build or an
// unpacked folder, the user's data folder when installed. With no user folder (installed,
// and no usable HOME) there is no record to send: the empty path reads as a missing file.
std::string scoreFilePath() {
    const std::string folder = currentDesktopFolders().userFolder;
    return folder.empty() ? std::string() : folder + "/score.dat";
}

}  // namespace

int main(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv)) {
        // As on Windows, a dialog that cannot be shown ends the program with 0.
        std::fputs("ranksend: no display to show the dialog on\n", stderr);
        return 0;
    }
    const RankingWindow window(scoreFilePath());
    gtk_main();
    return 0;
}
