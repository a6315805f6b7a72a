// Helpers shared by the tests.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// A fresh directory under /tmp, removed with everything in it when the object goes away.
// With `enter`, the process works inside it until then (the game opens its files relative to
// the working directory).
class TempDir {
  public:
    explicit TempDir(bool enter = true);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Writes `content` to `relative` below the directory, creating parent directories.
    void write(const std::string& relative, const std::string& content) const;
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;

  private:
    std::string path_;
    std::string old_cwd_;
};

// Runs the game binary as a child process in `cwd` with `args`, feeding `input` on its standard
// input from a file, and reports what happened.
struct RunResult {
    int exit_status = -1;    // exit status, or -1 when it did not exit normally
    int signal = 0;          // the signal that ended it, if any
    std::string out;         // standard output
    std::string err;         // standard error
    long input_consumed = 0; // bytes of standard input the child read
};
RunResult run_game_binary(const std::string& cwd, const std::vector<std::string>& args,
                          const std::string& input, int timeout_seconds = 20,
                          const std::vector<std::string>& extra_env = {});

// A whole file's bytes ("" when it cannot be read), and a text's lines without their breaks.
std::string read_file(const std::string& path);
std::vector<std::string> lines_of(const std::string& text);

// Whether the build has forged the game's data tree and settings files (KORVESSA_GAME_DIR).
bool have_game_data();
// Makes `dir` a working directory for the game: every entry of the forged game directory linked
// in, so the files the game writes stay in `dir`. Fails the running test if a link cannot be made.
void link_game_data(const TempDir& dir);

} // namespace test_support
