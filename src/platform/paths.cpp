#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

namespace {

bool exists(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

// Finds the entry of `dir` whose name equals `name` ignoring case. When several do (a tree copied
// from a case-sensitive system), the first in byte order wins so the choice is the same every run.
bool find_folded(const std::string& dir, const std::string& name, std::string& found) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) {
        return false;
    }
    std::vector<std::string> matches;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            matches.emplace_back(e->d_name);
        }
    }
    closedir(d);
    if (matches.empty()) {
        return false;
    }
    found = *std::min_element(matches.begin(), matches.end());
    return true;
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) {
        return name;
    }
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

} // namespace

std::string resolve_path(const char* path) {
    if (!path) {
        return std::string();
    }
    std::string in(path);
    if (in.empty() || exists(in)) {
        return in;
    }
    std::string out = in[0] == '/' ? "/" : "";
    bool resolving = true;
    size_t start = 0;
    while (start <= in.size()) {
        size_t slash = in.find('/', start);
        size_t len = slash == std::string::npos ? std::string::npos : slash - start;
        std::string part = in.substr(start, len);
        if (!part.empty()) {
            std::string candidate = join(out, part);
            std::string found;
            if (resolving && !exists(candidate) &&
                find_folded(out.empty() ? "." : out, part, found)) {
                candidate = join(out, found);
            }
            resolving = resolving && exists(candidate);
            out = candidate;
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return out;
}

FILE* open_file(const char* path, const char* mode) {
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    const std::string real = resolve_path(path);
    // Looked at before opening, so that a pipe is refused before the open could wait on it.
    struct stat st;
    if (stat(real.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return nullptr;
    }
    FILE* f = std::fopen(real.c_str(), mode);
    if (!f) {
        return nullptr;
    }
    // And again on what was opened: the name may have changed hands in between.
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        errno = EINVAL;
        return nullptr;
    }
    return f;
}

SDL_RWops* open_rw(const char* path, const char* mode) {
    FILE* f = open_file(path, mode);
    if (!f) {
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFP(f, 1);
    if (!rw) {
        std::fclose(f);
    }
    return rw;
}
