// game-sim: the headless replay runner. Reads a replay script from standard input, runs the
// real game rules and score file in the current directory against recording services, and
// prints the state after every step (with --calls, also every service call).
#include <cstdio>
#include <cstring>
#include <iostream>

#include "replay_runner.h"
#include "replay_script.h"

int main(int argc, char** argv) {
    bool withCalls = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--calls") == 0) {
            withCalls = true;
        } else {
            std::fprintf(stderr, "usage: game-sim [--calls] < SCRIPT\n");
            return 2;
        }
    }
    std::ios::sync_with_stdio(false);
    ReplayScript script;
    if (const auto error = parseReplayScript(std::cin, script)) {
        std::fprintf(stderr, "game-sim: line %d: %s\n", error->line, error->message.c_str());
        return 2;
    }
    runReplay(script, withCalls, "score.dat", std::cout);
    std::cout.flush();
    return std::cout ? 0 : 1;
}
