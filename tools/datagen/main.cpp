// datagen: regenerates the game's data files from their readable sources.
//   datagen <source folder> <output folder> [--contact-sheet <file.png>]
#include <cstdio>
#include <exception>
#include <string>

#include "generate.h"
#include "version_option.h"

// Exits with 0 on success, 1 if generating fails and 2 for a wrong command line.
int main(int argc, char** argv) {
    // Comes before the argument count is tested, so asking for the version needs no folders.
    if (project_version::printIfAsked(argc, argv, "datagen")) return 0;
    datagen::GenerateRequest request;
    // The option is recognised only after both folders; any other count than two arguments prints
    // the usage.
    if (argc == 5 && std::string(argv[3]) == "--contact-sheet") {
        request.contactSheet = argv[4];
    } else if (argc != 3) {
        std::fprintf(stderr,
                     "usage: %s <source folder> <output folder> [--contact-sheet <file.png>]\n",
                     argv[0]);
        return 2;
    }
    request.sourceDir = argv[1];
    request.outputDir = argv[2];
    try {
        datagen::generateAll(request);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "datagen: %s\n", error.what());
        return 1;
    }
    return 0;
}
