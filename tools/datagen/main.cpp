// datagen: regenerates the game's data files from their readable sources.
//   datagen <source folder> <output folder>
#include <cstdio>
#include <exception>

#include "generate.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source folder> <output folder>\n", argv[0]);
        return 2;
    }
    try {
        datagen::generateAll({argv[1], argv[2]});
    } catch (const std::exception& error) {
        std::fprintf(stderr, "datagen: %s\n", error.what());
        return 1;
    }
    return 0;
}
