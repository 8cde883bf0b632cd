// desktop-pace-bench [WORK_MS] [FRAMES] [ROUNDS]: the game's frame pacer on its desktop seam
// (SDL's millisecond ticks and waits) beside a reference pacer that sleeps to exact deadlines
// on the monotonic clock (clock_nanosleep to an absolute time, the best a sleeping loop can do
// on this kernel). They run in turn, FRAMES frames each (600 by default), for ROUNDS rounds (3),
// so both see the same load; each frame does WORK_MS milliseconds of busy work (0 by default)
// before its wait, as the game's step does. Prints for each pacer the mean frame period and
// the 50th and 99th percentile and the largest lateness of the frame ends against exact
// 1/60 s deadlines from the start of each run, measured on the monotonic clock.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frame_pacer.h"
#include "random.h"
#include "sdl_pacer_platform.h"

namespace {

constexpr double kPeriod = 1000.0 / 60.0;

double monotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

void busyWork(double milliseconds) {
    const double end = monotonicMilliseconds() + milliseconds;
    while (monotonicMilliseconds() < end) {
    }
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

// The frame ends of all runs of one pacer: the periods between frames of a run and each
// frame's lateness against its exact deadline.
struct Figures {
    std::vector<double> periods;
    std::vector<double> lateness;

    void print(const char* name) const {
        double total = 0.0;
        for (double period : periods) total += period;
        std::printf("%-28s mean period %.4f ms, lateness p50 %.3f ms, p99 %.3f ms, max %.3f ms\n",
                    name, total / static_cast<double>(periods.size()), percentile(lateness, 0.5),
                    percentile(lateness, 0.99),
                    *std::max_element(lateness.begin(), lateness.end()));
    }
};

// One run: `wait` sleeps until the end of frame `frame` (counted from 0) of a run that
// started at `start`.
template <typename Wait>
void run(Figures& figures, int frames, double workMs, double start, Wait wait) {
    double previous = start;
    for (int frame = 0; frame < frames; ++frame) {
        busyWork(workMs);
        wait(frame);
        const double end = monotonicMilliseconds();
        figures.periods.push_back(end - previous);
        figures.lateness.push_back(end - start - kPeriod * (frame + 1));
        previous = end;
    }
}

void sleepUntil(double milliseconds) {
    timespec until{};
    until.tv_sec = static_cast<time_t>(milliseconds / 1000.0);
    until.tv_nsec =
        static_cast<long>((milliseconds - static_cast<double>(until.tv_sec) * 1000.0) * 1e6);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    const double workMs = argc > 1 ? std::atof(argv[1]) : 0.0;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 600;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    if (frames < 2 || rounds < 1 || workMs < 0.0 || workMs >= kPeriod) {
        std::fprintf(stderr,
                     "usage: desktop-pace-bench [WORK_MS < 16.6] [FRAMES >= 2] [ROUNDS >= 1]\n");
        return 2;
    }
    SdlPacerPlatform platform;
    Random random;
    FramePacer pacer(platform, random);

    Figures game;
    Figures reference;
    for (int round = 0; round < rounds; ++round) {
        pacer.restart();
        run(game, frames, workMs, monotonicMilliseconds(), [&](int) { pacer.waitNextFrame(60); });
        const double start = monotonicMilliseconds();
        run(reference, frames, workMs, start,
            [&](int frame) { sleepUntil(start + kPeriod * (frame + 1)); });
    }
    std::printf("%d rounds of %d frames, work %.2f ms per frame\n", rounds, frames, workMs);
    game.print("game pacer (SDL ticks):");
    reference.print("reference (clock_nanosleep):");
    SDL_Quit();
    return 0;
}
