// pace-bench [WORK_MS] [FRAMES]: runs the game's frame pacer with its Windows seam for FRAMES
// frames (600 by default), each doing WORK_MS milliseconds of busy work (0 by default) before
// its wait, as the game's step does, and prints the mean frame period and the 50th and 99th
// percentile and the largest lateness of the frame ends against their deadlines, measured
// with the performance counter.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frame_pacer.h"
#include "random.h"
#include "win32_pacer_platform.h"

namespace {

double counterMilliseconds() {
    static const double frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return static_cast<double>(value.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / frequency;
}

void busyWork(double milliseconds) {
    const double end = counterMilliseconds() + milliseconds;
    while (counterMilliseconds() < end) {
    }
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

}  // namespace

int main(int argc, char** argv) {
    const double workMs = argc > 1 ? std::atof(argv[1]) : 0.0;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 600;
    if (frames < 2 || workMs < 0.0) {
        std::fprintf(stderr, "usage: pace-bench [WORK_MS] [FRAMES >= 2]\n");
        return 2;
    }
    constexpr double kPeriod = 1000.0 / 60.0;
    Win32PacerPlatform platform;
    Random random;
    FramePacer pacer(platform, random);

    std::vector<double> ends;
    std::vector<double> lateness;
    ends.reserve(static_cast<std::size_t>(frames));
    lateness.reserve(static_cast<std::size_t>(frames));
    pacer.restart();
    const double start = counterMilliseconds();
    for (int frame = 0; frame < frames; ++frame) {
        busyWork(workMs);
        pacer.waitNextFrame(60);
        const double end = counterMilliseconds() - start;
        ends.push_back(end);
        lateness.push_back(end - kPeriod * (frame + 1));
    }
    const double meanPeriod = (ends.back() - ends.front()) / (frames - 1);
    std::printf("frames %d, work %.2f ms per frame\n", frames, workMs);
    std::printf("mean period %.4f ms (goal 16.667 +- 0.01)\n", meanPeriod);
    std::printf("lateness p50 %.3f ms, p99 %.3f ms, max %.3f ms (goals: p99 <= 1.5, max <= 4)\n",
                percentile(lateness, 0.5), percentile(lateness, 0.99),
                *std::max_element(lateness.begin(), lateness.end()));
    return 0;
}
