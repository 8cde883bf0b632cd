// replay-search: finds a replay script that reaches a goal, for writing golden traces and demos.
//   replay-search GOAL [FIRST_SEED]
// GOAL: fall (a game ended by falling, with points scored), hazard (a game ended by a hazard),
// chain:N (N bells in one chain), level (play into the second frame of level 2).
// It plays the real rules from the first press on the title, trying held buttons in runs of a
// few frames depth first, and prints the first script that reaches the goal.
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "game.h"
#include "game_snapshot.h"
#include "recording_services.h"
#include "version_option.h"

namespace {

constexpr int kFramesPerChoice = 6;
constexpr int kMaxChoices = 90;
constexpr long kNodeBudget = 200000;
const std::uint32_t kChoices[] = {0, 1, 2, 16, 17, 18};

enum class Outcome { Going, Reached, Dead };

struct Search {
    std::string goal;
    int chainGoal = 0;
    RecordingServices rec{"replay-search-unused.dat"};
    Game game{rec.services};
    std::vector<std::uint32_t> path;
    std::vector<int> framesOfLastChoice;
    std::mt19937 shuffle{12345};
    long nodes = 0;

    Outcome judge() {
        const std::string log = rec.log.take();
        if (game.scene != Scene::GameOver) {
            if (goal == "level" && game.level >= 2 && game.frameCounter >= 2)
                return Outcome::Reached;
            if (goal == "chain" && game.player.chain >= static_cast<std::uint32_t>(chainGoal)) {
                return Outcome::Reached;
            }
            return Outcome::Going;
        }
        const bool crashed = log.find("crash16_c") != std::string::npos;
        if (goal == "hazard" && crashed) return Outcome::Reached;
        if (goal == "fall" && !crashed && game.player.scoreLow > 0) return Outcome::Reached;
        return Outcome::Dead;
    }

    // Distance from the player to the nearest object the goal wants it to reach (0 when the
    // goal names none), so that promising choices are tried first.
    std::int64_t distanceToTarget() const {
        const WorldList* list = goal == "hazard"  ? &game.blocks
                                : goal == "chain" ? &game.bells
                                                  : nullptr;
        if (list == nullptr) return 0;
        std::int64_t nearest = INT64_MAX;
        for (const WorldObject& o : *list) {
            const bool wanted = goal == "hazard" ? o.kind == ObjectKind::Hazard
                                                 : o.kind == ObjectKind::Bell && o.collected == 0;
            if (!wanted || o.x > 620 || o.y < 0) continue;
            const std::int64_t dx = o.x - game.player.x;
            const std::int64_t dy = o.y - game.player.y;
            nearest = std::min(nearest, dx * dx + dy * dy);
        }
        return nearest;
    }

    struct Trial {
        std::uint32_t held;
        Outcome outcome;
        int frames;
        std::int64_t distance;
        GameSnapshot after;
    };

    Trial tryChoice(const GameSnapshot& start, std::uint32_t held) {
        restoreGame(game, start);
        rec.input.setHeld(held);
        Outcome outcome = Outcome::Going;
        int frames = 0;
        while (frames < kFramesPerChoice && outcome == Outcome::Going) {
            game.step();
            ++frames;
            outcome = judge();
        }
        return {held, outcome, frames, distanceToTarget(), saveGame(game)};
    }

    bool explore(int depth) {
        if (depth >= kMaxChoices || ++nodes > kNodeBudget) return false;
        const GameSnapshot start = saveGame(game);
        std::vector<std::uint32_t> order(std::begin(kChoices), std::end(kChoices));
        std::shuffle(order.begin(), order.end(), shuffle);
        std::vector<Trial> trials;
        for (std::uint32_t held : order) trials.push_back(tryChoice(start, held));
        std::stable_sort(trials.begin(), trials.end(),
                         [](const Trial& a, const Trial& b) { return a.distance < b.distance; });
        for (const Trial& trial : trials) {
            if (trial.outcome == Outcome::Dead) continue;
            restoreGame(game, trial.after);
            path.push_back(trial.held);
            framesOfLastChoice.push_back(trial.frames);
            if (trial.outcome == Outcome::Reached || explore(depth + 1)) return true;
            path.pop_back();
            framesOfLastChoice.pop_back();
        }
        return false;
    }
};

}  // namespace

namespace {

std::string buttonLetters(std::uint32_t held) {
    std::string text;
    if (held & 1u) text += 'L';
    if (held & 2u) text += 'R';
    if (held & 16u) text += 'J';
    return text.empty() ? "-" : text;
}

}  // namespace

int main(int argc, char** argv) {
    if (project_version::printIfAsked(argc, argv, "replay-search")) return 0;
    if (argc < 2) {
        std::fprintf(stderr, "usage: replay-search fall|hazard|chain:N|level [FIRST_SEED]\n");
        return 2;
    }
    std::string goal = argv[1];
    int chainGoal = 0;
    if (goal.rfind("chain:", 0) == 0) {
        chainGoal = std::atoi(goal.c_str() + 6);
        goal = "chain";
    }
    const unsigned long firstSeed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1;
    for (unsigned long seed = firstSeed; seed < firstSeed + 200; ++seed) {
        Search search;
        search.goal = goal;
        search.chainGoal = chainGoal;
        search.game.random.seed(static_cast<std::uint32_t>(seed));
        search.game.loadResources();
        const std::uint32_t prelude[] = {0, 16, 0};  // title, press, start of play
        for (std::uint32_t held : prelude) {
            search.rec.input.setHeld(held);
            search.game.step();
        }
        search.rec.log.take();
        if (!search.explore(0)) continue;

        std::printf("seed %lu\n- 1\nJ 1\n- 1\n", seed);
        std::size_t i = 0;
        while (i < search.path.size()) {
            std::size_t j = i;
            int frames = 0;
            while (j < search.path.size() && search.path[j] == search.path[i]) {
                frames += search.framesOfLastChoice[j];
                ++j;
            }
            std::printf("%s %d\n", buttonLetters(search.path[i]).c_str(), frames);
            i = j;
        }
        return 0;
    }
    std::fprintf(stderr, "replay-search: nothing found\n");
    return 1;
}
