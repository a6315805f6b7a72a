/*
 * Holds the helpers the tests share: temporary directories that remove themselves, a runner that
 * starts the game binary as a child process, and small readers for files, lines and the forged
 * game data. run_game_binary stages standard input in an unlinked temporary file, hands the child
 * that file and two more for its output streams, waits for it, and then reads back the output
 * files and how far the input offset moved. TempDir may switch the working directory into itself
 * and switches back before deleting its tree.
 */
#include "support/support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

namespace {

// nftw callback. With FTW_DEPTH a directory's entries come before the directory, so remove() finds
// it empty; a nonzero return stops the walk.
int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
    return ::remove(path);
}

// Searching from index 1 keeps a leading '/' from giving an empty name: "/tmp/x/a/b.txt" makes
// "/tmp", "/tmp/x" and "/tmp/x/a". A directory that already exists just fails mkdir, and that
// result is ignored.
void make_parents(const std::string& path) {
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        ::mkdir(path.substr(0, pos).c_str(), 0755);
    }
}

std::string slurp_fd(int fd) {
    std::string s;
    // Rewinds first, because the file was written through a shared descriptor and its offset sits
    // at the end.
    lseek(fd, 0, SEEK_SET);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) {
        s.append(buf, static_cast<size_t>(n));
    }
    return s;
}

int temp_file() {
    char name[] = "/tmp/korvessa-io-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) {
        throw std::runtime_error("mkstemp failed");
    }
    ::unlink(name);
    return fd;
}

} // namespace

TempDir::TempDir(bool enter) {
    char name[] = "/tmp/korvessa-test-XXXXXX";
    if (!mkdtemp(name)) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = name;
    if (enter) {
        char cwd[4096];
        // If getcwd fails, old_cwd_ stays empty and the destructor does not change directory.
        if (getcwd(cwd, sizeof cwd)) {
            old_cwd_ = cwd;
        }
        if (chdir(path_.c_str()) != 0) {
            throw std::runtime_error("chdir failed");
        }
    }
}

TempDir::~TempDir() {
    if (!old_cwd_.empty() && chdir(old_cwd_.c_str()) != 0) {
        std::perror("chdir");
    }
    // FTW_PHYS removes symbolic links themselves instead of following them, so links made by
    // link_game_data leave the game directory untouched.
    nftw(path_.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

void TempDir::write(const std::string& relative, const std::string& content) const {
    std::string full = path_ + "/" + relative;
    make_parents(full);
    FILE* f = std::fopen(full.c_str(), "wb");
    if (!f) {
        throw std::runtime_error("cannot write " + full);
    }
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
}

std::string TempDir::read(const std::string& relative) const {
    std::string full = path_ + "/" + relative;
    int fd = ::open(full.c_str(), O_RDONLY);
    if (fd < 0) {
        // A missing or unreadable file reads as "", the same as an empty one.
        return std::string();
    }
    std::string s = slurp_fd(fd);
    ::close(fd);
    return s;
}

bool TempDir::exists(const std::string& relative) const {
    struct stat st;
    return ::stat((path_ + "/" + relative).c_str(), &st) == 0;
}

RunResult run_game_binary(const std::string& cwd, const std::vector<std::string>& args,
                          const std::string& input, int timeout_seconds,
                          const std::vector<std::string>& extra_env) {
    int in = temp_file(), out = temp_file(), err = temp_file();
    if (::write(in, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        throw std::runtime_error("cannot stage input");
    }
    // After fork the child shares this open file and its offset, so it must start reading at byte
    // 0.
    lseek(in, 0, SEEK_SET);

    pid_t pid = fork();
    if (pid == 0) {
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (chdir(cwd.c_str()) != 0) {
            _exit(127);
        }
        for (const std::string& kv : extra_env) {
            // putenv keeps a pointer to kv's buffer; that buffer stays valid in the child until
            // execv replaces the process.
            putenv(const_cast<char*>(kv.c_str()));
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(KORVESSA_BINARY));
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        // The pending alarm survives execv, so a game that runs past the timeout is ended by
        // SIGALRM and reported through r.signal.
        alarm(static_cast<unsigned>(timeout_seconds));
        execv(KORVESSA_BINARY, argv.data());
        _exit(127);
    }
    RunResult r;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // If the child neither exited nor was killed by a signal, exit_status stays -1 and signal
    // stays 0.
    if (WIFEXITED(status)) {
        r.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.signal = WTERMSIG(status);
    }
    // The child shares the input file's offset with us: how far it got is how much it read.
    r.input_consumed = lseek(in, 0, SEEK_CUR);
    r.out = slurp_fd(out);
    r.err = slurp_fd(err);
    ::close(in);
    ::close(out);
    ::close(err);
    return r;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool have_game_data() {
    struct stat st;
    return ::stat((std::string(KORVESSA_GAME_DIR) + "/Options.ini").c_str(), &st) == 0;
}

void link_game_data(const TempDir& dir) {
    DIR* d = opendir(KORVESSA_GAME_DIR);
    ASSERT_NE(d, nullptr);
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        ASSERT_EQ(symlink((std::string(KORVESSA_GAME_DIR) + "/" + name).c_str(),
                          (dir.path() + "/" + name).c_str()),
                  0)
            << name;
    }
    closedir(d);
}

} // namespace test_support
