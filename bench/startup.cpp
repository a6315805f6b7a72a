// How long the game takes from its start to its first menu frame on the display, against a bare
// SDL program that opens the same display and flips once (bench_bare_start). Both are timed as
// whole processes, in turns, several times; the figure is the median of the per-turn ratios, so
// a passing load on the machine touches both sides of a ratio alike.
//
//   bench_startup GAME GAME_DIR ONE_FRAME_DEMO BARE [TURNS]
//
// The game plays a demo of one frame: it starts up, shows the first menu frame, asks for the
// second and ends there (its demo has run out). Run with the dummy drivers for a headless figure.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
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
double timed_run(const std::string& program, const char* dir, const char* demo) {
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
        if (demo) {
            setenv("KORVESSA_PLAYDEMO", demo, 1);
        }
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        execv(program.c_str(), argv);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double elapsed = now_ms() - start;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed : -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: bench_startup GAME GAME_DIR ONE_FRAME_DEMO BARE [TURNS]\n");
        return 2;
    }
    const std::string game = argv[1], bare = argv[4];
    const char* dir = argv[2];
    const char* demo = argv[3];
    const int turns = argc > 5 ? std::max(1, std::atoi(argv[5])) : 9;

    // One of each first, unmeasured: the libraries and the data into the page cache.
    if (timed_run(game, dir, demo) < 0 || timed_run(bare, nullptr, nullptr) < 0) {
        std::fprintf(stderr, "bench_startup: the game or the bare start failed\n");
        return 1;
    }
    std::vector<double> game_ms, bare_ms, ratios;
    for (int t = 0; t < turns; ++t) {
        // Alternate which goes first, so neither always follows the other.
        double g, b;
        if (t % 2 == 0) {
            g = timed_run(game, dir, demo);
            b = timed_run(bare, nullptr, nullptr);
        } else {
            b = timed_run(bare, nullptr, nullptr);
            g = timed_run(game, dir, demo);
        }
        if (g < 0 || b <= 0) {
            std::fprintf(stderr, "bench_startup: a run failed in turn %d\n", t + 1);
            return 1;
        }
        game_ms.push_back(g);
        bare_ms.push_back(b);
        ratios.push_back(g / b);
    }
    std::printf("game start to first menu frame: median %.1f ms (min %.1f, max %.1f) over %d "
                "turns\n",
                median(game_ms), *std::min_element(game_ms.begin(), game_ms.end()),
                *std::max_element(game_ms.begin(), game_ms.end()), turns);
    std::printf("bare SDL start and one flip: median %.1f ms (min %.1f, max %.1f)\n",
                median(bare_ms), *std::min_element(bare_ms.begin(), bare_ms.end()),
                *std::max_element(bare_ms.begin(), bare_ms.end()));
    std::printf("startup_vs_bare_ratio: %.2f\n", median(ratios));
    return 0;
}
