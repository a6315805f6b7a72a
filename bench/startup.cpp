// What the game costs where a player meets it, against a bare SDL program that opens the same
// display and flips once (bench_bare_start), both run as whole processes on the display given
// by the environment (an X display for the figures a player meets):
//
//   - the processor time from start to the first menu frame shown: the game runs with
//     KORVESSA_EXIT_AFTER_FRAME=1 and leaves at once after its first flip, as the bare program
//     does after its own; the two in turns, several times, the figure the median of the per-turn
//     ratios, so a passing load on the machine touches both sides of a ratio alike. The game's
//     way out at quitting time (closing the sound device, SDL's shutdown) is no part of its start.
//   - the game's own memory: its peak resident memory while it flies the committed demo as fast
//     as it can (KORVESSA_TIMEDEMO), less the bare program's peak; medians over the runs.
//
//   bench_startup GAME GAME_DIR BARE [TURNS] [DEMO]
//
// Prints, last, "startup_cpu_vs_bare: R" and, with DEMO, "own_memory_mb: M".
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

struct Run {
    double cpu_ms = 0;  // processor time, all its threads and the kernel's work for it
    double peak_mb = 0; // its peak resident memory
};

// Runs one process to its end; returns its wall time in ms, or a negative number if it failed.
// The game leaves after its first frame, or with `demo` flies that demo as fast as it can.
double timed_run(const std::string& program, const char* dir, bool game, const char* demo,
                 Run* run) {
    const double start = now_ms();
    pid_t pid = fork();
    if (pid < 0) {
        return -1;
    }
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        if (dir && chdir(dir) != 0) {
            _exit(127);
        }
        if (game && demo) {
            setenv("KORVESSA_TIMEDEMO", demo, 1);
        } else if (game) {
            setenv("KORVESSA_EXIT_AFTER_FRAME", "1", 1);
        }
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        execv(program.c_str(), argv);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double elapsed = now_ms() - start;
    if (run) {
        run->cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                      (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-3;
        run->peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed : -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_startup GAME GAME_DIR BARE [TURNS] [DEMO]\n");
        return 2;
    }
    const std::string game = argv[1], bare = argv[3];
    const char* dir = argv[2];
    const int turns = argc > 4 ? std::max(1, std::atoi(argv[4])) : 9;
    const char* demo = argc > 5 ? argv[5] : nullptr;

    // One of each first, unmeasured: the libraries and the data into the page cache.
    if (timed_run(game, dir, true, nullptr, nullptr) < 0 ||
        timed_run(bare, nullptr, false, nullptr, nullptr) < 0) {
        std::fprintf(stderr, "bench_startup: the game or the bare start failed\n");
        return 1;
    }
    std::vector<double> game_ms, bare_ms, game_cpu, bare_cpu, cpu_ratios, bare_peak;
    for (int t = 0; t < turns; ++t) {
        // Alternate which goes first, so neither always follows the other.
        double g, b;
        Run gr, br;
        if (t % 2 == 0) {
            g = timed_run(game, dir, true, nullptr, &gr);
            b = timed_run(bare, nullptr, false, nullptr, &br);
        } else {
            b = timed_run(bare, nullptr, false, nullptr, &br);
            g = timed_run(game, dir, true, nullptr, &gr);
        }
        if (g < 0 || b <= 0) {
            std::fprintf(stderr, "bench_startup: a run failed in turn %d\n", t + 1);
            return 1;
        }
        game_ms.push_back(g);
        bare_ms.push_back(b);
        game_cpu.push_back(gr.cpu_ms);
        bare_cpu.push_back(br.cpu_ms);
        bare_peak.push_back(br.peak_mb);
        if (br.cpu_ms > 0) {
            cpu_ratios.push_back(gr.cpu_ms / br.cpu_ms);
        }
    }
    std::printf("game start to first menu frame: processor time median %.1f ms (min %.1f, max "
                "%.1f) over %d turns; wall median %.1f ms\n",
                median(game_cpu), *std::min_element(game_cpu.begin(), game_cpu.end()),
                *std::max_element(game_cpu.begin(), game_cpu.end()), turns, median(game_ms));
    std::printf("bare SDL start and one flip: processor time median %.1f ms (min %.1f, max %.1f); "
                "wall median %.1f ms\n",
                median(bare_cpu), *std::min_element(bare_cpu.begin(), bare_cpu.end()),
                *std::max_element(bare_cpu.begin(), bare_cpu.end()), median(bare_ms));
    // For information: the wall-clock ratio moves with whatever else the machine is doing.
    std::vector<double> wall_ratios;
    for (size_t i = 0; i < game_ms.size(); ++i) {
        wall_ratios.push_back(game_ms[i] / bare_ms[i]);
    }
    std::printf("wall-clock ratio (for information): %.2f\n", median(wall_ratios));

    double own_mb = -1;
    if (demo) {
        // The flight's peak, a few times: the demo is long enough for every picture, song and
        // sound to be in use, and the peak hardly moves from run to run.
        std::vector<double> flight_peak;
        const int flights = std::max(3, turns / 5);
        for (int t = 0; t < flights; ++t) {
            Run gr;
            if (timed_run(game, dir, true, demo, &gr) < 0) {
                std::fprintf(stderr, "bench_startup: the game failed flying %s\n", demo);
                return 1;
            }
            flight_peak.push_back(gr.peak_mb);
        }
        own_mb = median(flight_peak) - median(bare_peak);
        std::printf("peak resident memory: game in flight %.1f MB (median of %d), bare %.1f MB\n",
                    median(flight_peak), flights, median(bare_peak));
    }
    std::printf("startup_cpu_vs_bare: %.2f\n", cpu_ratios.empty() ? 0.0 : median(cpu_ratios));
    if (demo) {
        std::printf("own_memory_mb: %.1f\n", own_mb);
    }
    return 0;
}
