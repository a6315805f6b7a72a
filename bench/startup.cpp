// How long the game takes from its start to its first menu frame on the display, against a bare
// SDL program that opens the same display and flips once (bench_bare_start). Both are timed as
// whole processes, in turns, several times; the figure is the median of the per-turn ratios, so
// a passing load on the machine touches both sides of a ratio alike.
//
//   bench_startup GAME GAME_DIR BARE [TURNS]
//
// Both end the same way, the moment their first frame is shown: the game runs with
// KORVESSA_EXIT_AFTER_FRAME=1 and leaves at once after its first flip, as the bare program
// does after its own. The game's way out at quitting time (closing the sound device, SDL's
// shutdown) is no part of its start. Run with the dummy drivers for a headless figure.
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

// Runs one process to its end; returns its wall time in ms, or a negative number if it failed.
// `cpu_ms` gets the processor time it used, all its threads and the kernel's work for it.
double timed_run(const std::string& program, const char* dir, bool game, double* cpu_ms) {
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
        if (game) {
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
    if (cpu_ms) {
        *cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                  (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-3;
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
        std::fprintf(stderr, "usage: bench_startup GAME GAME_DIR BARE [TURNS]\n");
        return 2;
    }
    const std::string game = argv[1], bare = argv[3];
    const char* dir = argv[2];
    const int turns = argc > 4 ? std::max(1, std::atoi(argv[4])) : 9;

    // One of each first, unmeasured: the libraries and the data into the page cache.
    if (timed_run(game, dir, true, nullptr) < 0 || timed_run(bare, nullptr, false, nullptr) < 0) {
        std::fprintf(stderr, "bench_startup: the game or the bare start failed\n");
        return 1;
    }
    std::vector<double> game_ms, bare_ms, ratios, game_cpu, bare_cpu, cpu_ratios;
    for (int t = 0; t < turns; ++t) {
        // Alternate which goes first, so neither always follows the other.
        double g, b, gc = 0, bc = 0;
        if (t % 2 == 0) {
            g = timed_run(game, dir, true, &gc);
            b = timed_run(bare, nullptr, false, &bc);
        } else {
            b = timed_run(bare, nullptr, false, &bc);
            g = timed_run(game, dir, true, &gc);
        }
        if (g < 0 || b <= 0) {
            std::fprintf(stderr, "bench_startup: a run failed in turn %d\n", t + 1);
            return 1;
        }
        game_ms.push_back(g);
        bare_ms.push_back(b);
        ratios.push_back(g / b);
        game_cpu.push_back(gc);
        bare_cpu.push_back(bc);
        if (bc > 0) {
            cpu_ratios.push_back(gc / bc);
        }
    }
    std::printf("game start to first menu frame: median %.1f ms (min %.1f, max %.1f) over %d "
                "turns\n",
                median(game_ms), *std::min_element(game_ms.begin(), game_ms.end()),
                *std::max_element(game_ms.begin(), game_ms.end()), turns);
    std::printf("bare SDL start and one flip: median %.1f ms (min %.1f, max %.1f)\n",
                median(bare_ms), *std::min_element(bare_ms.begin(), bare_ms.end()),
                *std::max_element(bare_ms.begin(), bare_ms.end()));
    // On a machine that others share, the processor time says how much work each start is
    // whatever the waiting; the figure itself is the wall time, which is what a player sees.
    std::printf("processor time: game median %.1f ms, bare %.1f ms, ratio %.2f\n", median(game_cpu),
                median(bare_cpu), cpu_ratios.empty() ? 0.0 : median(cpu_ratios));
    std::printf("startup_vs_bare_ratio: %.2f\n", median(ratios));
    return 0;
}
