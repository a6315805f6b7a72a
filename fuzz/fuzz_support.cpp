/*
 * Gives every fuzz target the same surroundings. set_up_once, called first on each input, opens a
 * dummy 64 x 64 SDL display on `screen`, moves into a fresh directory under /tmp and silences
 * standard output. clear_work_dir and write_file then rebuild that directory's files for each
 * input, and split_parts cuts one input into several files.
 */
#include "fuzz_support.h"

#include "engine/display.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fuzz {

namespace {

// Path of the directory made by set_up_once; clear_work_dir walks it.
std::string work_dir;

// The walk is depth-first (FTW_DEPTH), so a directory is emptied before it is removed; level 0 is
// the working directory itself.
int remove_entry(const char* path, const struct stat*, int, struct FTW* ftw) {
    // Keep the working directory itself.
    return ftw->level == 0 ? 0 : ::remove(path);
}

} // namespace

std::vector<std::string> split_parts(const uint8_t* data, size_t size) {
    std::vector<std::string> parts;
    std::string all(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (;;) {
        // Example: "a\n@KVPART@\nb\n@KVPART@\n" gives "a", "b" and an empty last part. The result
        // always holds at least one part, even for empty input.
        size_t at = all.find(kPartMarker, start, kPartMarkerSize);
        if (at == std::string::npos) {
            parts.push_back(all.substr(start));
            return parts;
        }
        parts.push_back(all.substr(start, at - start));
        start = at + kPartMarkerSize;
    }
}

void set_up_once() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "fuzz: SDL_Init: %s\n", SDL_GetError());
        std::abort();
    }
    screen = SDL_SetVideoMode(64, 64, 32, SDL_SWSURFACE);
    if (!screen) {
        std::fprintf(stderr, "fuzz: SDL_SetVideoMode: %s\n", SDL_GetError());
        std::abort();
    }
    char name[] = "/tmp/korvessa-fuzz-XXXXXX";
    if (!mkdtemp(name) || chdir(name) != 0) {
        std::abort();
    }
    work_dir = name;
    // The loaders print their own messages for damaged files; thousands of them per second
    // would bury the fuzzer's report.
    int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
        dup2(null_fd, STDOUT_FILENO);
        close(null_fd);
    }
}

void clear_work_dir() {
    nftw(work_dir.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

void write_file(const std::string& path, const std::string& content) {
    // Makes each parent in turn: "a/b/c" makes "a", then "a/b". The error from a directory that
    // already exists is ignored.
    for (size_t pos = path.find('/'); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        ::mkdir(path.substr(0, pos).c_str(), 0755);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return;
    }
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
}

} // namespace fuzz
