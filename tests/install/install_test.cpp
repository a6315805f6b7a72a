// `cmake --install` into a staging directory, the way a distribution package is built
// (DESTDIR=stage, prefix /usr), and the installed `korvessa` launcher run from there: every file
// where a distribution game keeps it, and a per-user working directory that is made once and
// never overwrites the player's edits.
//
// Most launcher cases run with the game binary replaced by a stub that prints its working
// directory and arguments; the real game runs in one case, headless, from an empty home.
#include "support/support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <climits>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using test_support::TempDir;

// The build tree that cmake --install copies from; its game/ folder holds the generated settings
// that the installed copies are compared with.
const std::string kBuild = KORVESSA_BUILD_DIR;
const std::string kPrefix = "/usr";
// The four settings files installed in the data directory and copied into each player's directory.
const char* const kSettings[] = {"Options.ini", "Framework.ini", "speed.ini", "Hud Collision.ini"};

// ---- small file helpers --------------------------------------------------------------------

bool exists(const std::string& p) {
    // lstat does not follow links, so a dangling symlink still counts as existing.
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}
bool is_dir(const std::string& p) {
    // stat follows links, so a link to a directory counts as a directory.
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool is_symlink(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}
bool is_executable_file(const std::string& p) {
    // The S_IXOTH check requires the file to be executable by any user, not only its owner.
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXOTH);
}
std::string link_target(const std::string& p) {
    // readlink does not NUL-terminate, so the returned length bounds the string. The result is
    // empty when p is not a link or cannot be read.
    char buf[4096];
    ssize_t n = ::readlink(p.c_str(), buf, sizeof buf - 1);
    return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
}
std::string slurp(const std::string& p) {
    // A missing or unreadable file yields an empty string.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
void spit(const std::string& p, const std::string& text) {
    // Creates or truncates p, then writes the text.
    std::ofstream(p, std::ios::binary) << text;
}
std::string real(const std::string& p) {
    // Resolves links and "..", matching the physical paths that the launcher and `pwd -P` produce.
    // The result is empty when the path does not exist.
    char buf[PATH_MAX];
    return ::realpath(p.c_str(), buf) ? std::string(buf) : std::string();
}

// ---- child processes -----------------------------------------------------------------------

struct Child {
    pid_t pid = -1;
    int out = -1, err = -1;
};

int capture_file() {
    // mkstemp replaces the X's with a unique name and opens the file. Unlinking it at once leaves
    // a file that lives only as long as its descriptors, including the child's copies. The result
    // is -1 when creation fails.
    char name[] = "/tmp/korvessa-install-io-XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) {
        ::unlink(name);
    }
    return fd;
}

// Starts `argv` in `cwd` with exactly the environment `env` (nothing is inherited), standard
// input from /dev/null, standard output and error into files.
Child start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& cwd = "/") {
    // After fork the child redirects fds 0, 1 and 2 before changing directory. Exit 126 means the
    // chdir failed and 127 means execve failed, so neither can be mistaken for the launcher's own
    // statuses 0 and 1.
    Child c;
    c.out = capture_file();
    c.err = capture_file();
    c.pid = fork();
    if (c.pid == 0) {
        int in = ::open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(c.out, 1);
        dup2(c.err, 2);
        if (chdir(cwd.c_str()) != 0) {
            _exit(126);
        }
        std::vector<char*> a, e;
        for (const std::string& s : argv) {
            a.push_back(const_cast<char*>(s.c_str()));
        }
        a.push_back(nullptr);
        for (const std::string& s : env) {
            e.push_back(const_cast<char*>(s.c_str()));
        }
        e.push_back(nullptr);
        // execve does not search PATH, so argv[0] must be a full path; that is why the tools are
        // run through /usr/bin/env.
        execve(a[0], a.data(), e.data());
        _exit(127);
    }
    return c;
}

std::string read_fd(int fd) {
    std::string s;
    // Parent and child share the file offset, which the child left at the end, so the offset must
    // be rewound before reading.
    lseek(fd, 0, SEEK_SET);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) {
        s.append(buf, static_cast<size_t>(n));
    }
    return s;
}

struct Ended {
    // The result of one finished child; out and err are everything it wrote to its captured files.
    bool exited = false;
    int status = -1; // exit status when `exited`
    int signal = 0;  // the signal that ended it otherwise
    bool hung = false;
    std::string out, err;
};

// Waits for the child, for at most `limit_s` seconds (a guard against a hang, never a
// measurement); a child still running then is killed and reported as hung.
Ended finish(Child& c, int limit_s = 120) {
    // Polls every 10 ms without blocking. waited_ms counts sleeps rather than wall time: for
    // example, limit_s 120 allows 12000 polls. A child killed here is reaped, reports signal 9 and
    // is marked hung.
    Ended r;
    int status = 0;
    for (int waited_ms = 0;; waited_ms += 10) {
        pid_t got = waitpid(c.pid, &status, WNOHANG);
        if (got == c.pid) {
            break;
        }
        if (waited_ms >= limit_s * 1000) {
            r.hung = true;
            ::kill(c.pid, SIGKILL);
            waitpid(c.pid, &status, 0);
            break;
        }
        usleep(10 * 1000);
    }
    if (WIFEXITED(status)) {
        r.exited = true;
        r.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.signal = WTERMSIG(status);
    }
    r.out = read_fd(c.out);
    r.err = read_fd(c.err);
    ::close(c.out);
    ::close(c.err);
    return r;
}

// Starts the child and waits for it with the default 120-second limit.
Ended run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          const std::string& cwd = "/") {
    Child c = start(argv, env, cwd);
    return finish(c);
}

// Everything about an ended child, for failure messages.
std::string describe(const Ended& r) {
    std::ostringstream s;
    s << (r.hung ? "hung; " : "") << "exit " << r.status << ", signal " << r.signal << "\nstdout:\n"
      << r.out << "\nstderr:\n"
      << r.err;
    return s.str();
}

// ---- the staged install --------------------------------------------------------------------

// One staged install: DESTDIR=`stage`, prefix /usr, as a package build does it.
class Staged {
  public:
    Staged() : dir_(false) {}
    // cmake gets only PATH and DESTDIR, so nothing from the test's own environment can steer the
    // install. ADD_FAILURE records a non-fatal failure, and returning false lets the caller's
    // ASSERT stop the test.
    bool install() {
        const Ended r = run({KORVESSA_CMAKE, "--install", kBuild, "--prefix", kPrefix},
                            {"PATH=/usr/bin:/bin", "DESTDIR=" + dir_.path()});
        if (!r.exited || r.status != 0) {
            ADD_FAILURE() << "cmake --install failed: " << describe(r);
            return false;
        }
        return true;
    }
    std::string root() const { return dir_.path(); }
    std::string usr() const { return root() + kPrefix; }
    // Maps a configured directory into the stage: an absolute one goes under the stage root and a
    // relative one under the stage's /usr. For example, "games" becomes root/usr/games and
    // "/etc/x" becomes root/etc/x.
    std::string path(const std::string& configured_dir) const {
        return configured_dir[0] == '/' ? root() + configured_dir : usr() + "/" + configured_dir;
    }
    // The launcher and the game share the name korvessa but live in different directories.
    std::string launcher() const { return path(KORVESSA_INSTALL_BINDIR) + "/korvessa"; }
    std::string binary() const { return path(KORVESSA_INSTALL_LIBDIR) + "/korvessa"; }
    std::string share() const { return path(KORVESSA_INSTALL_DATADIR); }
    // Puts a stand-in where the game was installed: it prints where it runs and its arguments.
    void stub_game() const {
        // `pwd -P` prints the physical working directory. Each argument is printed in brackets on
        // its own line, so empty arguments and spaces stay visible.
        spit(binary(), "#!/bin/sh\npwd -P\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
        ::chmod(binary().c_str(), 0755);
    }

  private:
    TempDir dir_;
};

std::vector<std::string> headless_env(const std::vector<std::string>& more) {
    // A windowed game with dummy SDL video and audio drivers, so it runs without a display or
    // sound device.
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "SDL_VIDEODRIVER=dummy",
                                    "SDL_AUDIODRIVER=dummy", "KORVESSA_WINDOWED=1",
                                    // The game keeps its start-up allocations for good on
                                    // purpose; in sanitizer builds they are not leaks.
                                    "ASAN_OPTIONS=detect_leaks=0"};
    env.insert(env.end(), more.begin(), more.end());
    return env;
}

// ---- the installed files -------------------------------------------------------------------

struct Placed {
    // One installed file: what it is, the configured directory it goes in, and its name there.
    const char* what;
    std::string dir; // as configured: relative to the prefix, or absolute
    const char* name;
};

TEST(InstalledLayout, EveryFileIsWhereADistributionKeepsIt) {
    Staged s;
    ASSERT_TRUE(s.install());
    const std::vector<Placed> table = {
        {"launcher", KORVESSA_INSTALL_BINDIR, "korvessa"},
        {"game", KORVESSA_INSTALL_LIBDIR, "korvessa"},
        {"settings", KORVESSA_INSTALL_DATADIR, "Options.ini"},
        {"settings", KORVESSA_INSTALL_DATADIR, "Framework.ini"},
        {"settings", KORVESSA_INSTALL_DATADIR, "speed.ini"},
        {"settings", KORVESSA_INSTALL_DATADIR, "Hud Collision.ini"},
        {"data tree", KORVESSA_INSTALL_DATADIR, "data/font/font.ini"},
        {"data tree", KORVESSA_INSTALL_DATADIR, "data/pics/player/str/info"},
        {"data tree", KORVESSA_INSTALL_DATADIR, "data/music"},
        {"desktop entry", KORVESSA_INSTALL_DATAROOTDIR "/applications", "korvessa.desktop"},
        {"metainfo", KORVESSA_INSTALL_DATAROOTDIR "/metainfo",
         "org.korvessa.korvessa.metainfo.xml"},
        {"icon", KORVESSA_INSTALL_DATAROOTDIR "/icons/hicolor/16x16/apps", "korvessa.png"},
        {"icon", KORVESSA_INSTALL_DATAROOTDIR "/icons/hicolor/32x32/apps", "korvessa.png"},
        {"icon", KORVESSA_INSTALL_DATAROOTDIR "/icons/hicolor/48x48/apps", "korvessa.png"},
        {"icon", KORVESSA_INSTALL_DATAROOTDIR "/icons/hicolor/64x64/apps", "korvessa.png"},
        {"icon", KORVESSA_INSTALL_DATAROOTDIR "/icons/hicolor/128x128/apps", "korvessa.png"},
        {"icon", KORVESSA_INSTALL_DATAROOTDIR "/icons/hicolor/256x256/apps", "korvessa.png"},
        {"manual page", KORVESSA_INSTALL_MANDIR "/man6", "korvessa.6"},
        {"docs", KORVESSA_INSTALL_DOCDIR, "README.md"},
        {"docs", KORVESSA_INSTALL_DOCDIR, "docs/contact-sheet.png"},
    };
    for (const Placed& p : table) {
        // s.path applies the prefix rule from Staged::path to each configured directory.
        const std::string full = s.path(p.dir) + "/" + p.name;
        EXPECT_TRUE(exists(full)) << p.what << " missing: " << full;
    }
    EXPECT_TRUE(is_executable_file(s.launcher()));
    EXPECT_TRUE(is_executable_file(s.binary()));
    for (const char* name : kSettings) {
        // The installed settings must match the build's generated ones byte for byte.
        EXPECT_EQ(slurp(s.share() + "/" + name), slurp(kBuild + "/game/" + name)) << name;
    }
    // Nothing lands outside the prefix, and nothing beside the expected top directories: no
    // bin/ with a second copy, no stray build files.
    std::set<std::string> top;
    for (const char* d : {"games", "lib", "share"}) {
        top.insert(d);
    }
    EXPECT_TRUE(is_dir(s.usr()));
    std::set<std::string> found;
    // `ls -A` lists hidden entries too, except "." and ".."; the newline is cut from each line.
    if (FILE* ls = ::popen(("ls -A '" + s.usr() + "'").c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, ls)) {
            found.insert(std::string(line, strcspn(line, "\n")));
        }
        ::pclose(ls);
    }
    // The exact top-level set is checked only for the default layout. There the launcher goes in
    // games and the game in lib/games/korvessa, leaving only games, lib and share.
    if (std::string(KORVESSA_INSTALL_BINDIR) == "games" &&
        std::string(KORVESSA_INSTALL_LIBDIR) == "lib/games/korvessa") {
        EXPECT_EQ(found, top);
    }
    // The files the game writes never come with the install.
    for (const char* written : {"values.inf", "enemyload.txt", "Dump.bmp"}) {
        EXPECT_FALSE(exists(s.share() + "/" + written)) << written;
    }
}

bool have_tool(const std::string& name) {
    // `command -v` in the shell returns 0 when the tool is found.
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(InstalledLayout, DesktopEntryValidatesAndStartsTheLauncherWithTheIcon) {
    Staged s;
    ASSERT_TRUE(s.install());
    const std::string desktop =
        s.path(KORVESSA_INSTALL_DATAROOTDIR "/applications") + "/korvessa.desktop";
    const std::string text = slurp(desktop);
    // The newlines around each key match whole lines, so a longer value such as "Exec=korvessa-x"
    // would not pass. These checks run even when the validator is missing.
    EXPECT_NE(text.find("\nExec=korvessa\n"), std::string::npos);
    EXPECT_NE(text.find("\nIcon=korvessa\n"), std::string::npos);
    EXPECT_NE(text.find("\nCategories=Game;ActionGame;\n"), std::string::npos);
    if (!have_tool("desktop-file-validate")) {
        GTEST_SKIP() << "desktop-file-validate is not installed (scripts/setup --test installs it)";
    }
    const Ended r = run({"/usr/bin/env", "desktop-file-validate", desktop}, {"PATH=/usr/bin:/bin"});
    // The validator must succeed and print nothing.
    EXPECT_TRUE(r.exited && r.status == 0 && r.out.empty()) << describe(r);
}

TEST(InstalledLayout, MetainfoValidates) {
    if (!have_tool("appstreamcli")) {
        GTEST_SKIP() << "appstreamcli is not installed";
    }
    Staged s;
    ASSERT_TRUE(s.install());
    const std::string xml =
        s.path(KORVESSA_INSTALL_DATAROOTDIR "/metainfo") + "/org.korvessa.korvessa.metainfo.xml";
    // HOME points nowhere and `--no-net` is passed, so the check does not depend on the user's
    // files or the network.
    const Ended r = run({"/usr/bin/env", "appstreamcli", "validate", "--no-net", "--pedantic", xml},
                        {"PATH=/usr/bin:/bin", "HOME=/nonexistent"});
    EXPECT_TRUE(r.exited && r.status == 0) << describe(r);
    // With --pedantic, any "P: " line in the output counts as a failure.
    EXPECT_EQ(r.out.find("P: "), std::string::npos) << r.out;
}

TEST(InstalledLayout, LauncherAndManualPageNameThePathsOfThePrefixInstalledTo) {
    Staged s;
    ASSERT_TRUE(s.install());
    const std::string man = slurp(s.path(KORVESSA_INSTALL_MANDIR "/man6") + "/korvessa.6");
    const std::string launcher = slurp(s.launcher());
    // Matches any configure-time @NAME@ token left unreplaced.
    const std::regex placeholder("@[A-Z_]+@");
    EXPECT_FALSE(std::regex_search(man, placeholder)) << "a placeholder was left in the manual";
    EXPECT_FALSE(std::regex_search(launcher, placeholder))
        << "a placeholder was left in the launcher";
    // Derives the data directory the same way Staged::path does, but as seen after the install,
    // without the stage.
    const std::string share = std::string(KORVESSA_INSTALL_DATADIR)[0] == '/'
                                  ? std::string(KORVESSA_INSTALL_DATADIR)
                                  : kPrefix + "/" + KORVESSA_INSTALL_DATADIR;
    EXPECT_NE(man.find(share), std::string::npos);
    // The launcher must assign exactly this path to share.
    EXPECT_NE(launcher.find("share=\"" + share + "\""), std::string::npos);
    // The page has the sections a player looks for.
    for (const char* section : {".SH SYNOPSIS", ".SH KEYS", ".SH FILES", ".SH ENVIRONMENT"}) {
        EXPECT_NE(man.find(section), std::string::npos) << section;
    }
}

// ---- the launcher, with a stand-in game ----------------------------------------------------

struct HomeCase {
    // One environment and the player directory it must lead to.
    const char* name;
    std::vector<std::string> env; // "@" stands for a fresh directory of the test
    const char* expected;         // the working directory, below that directory
};

void PrintTo(const HomeCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerDirectory : public ::testing::TestWithParam<HomeCase> {};

// Only the first "@" in each entry is replaced.
TEST_P(PlayerDirectory, IsMadeWhereTheEnvironmentSaysWithDataLinkedAndSettingsCopied) {
    Staged s;
    ASSERT_TRUE(s.install());
    s.stub_game();
    TempDir base(false);
    std::vector<std::string> env = {"PATH=/usr/bin:/bin"};
    for (std::string kv : GetParam().env) {
        const size_t at = kv.find('@');
        if (at != std::string::npos) {
            kv.replace(at, 1, base.path());
        }
        env.push_back(kv);
    }
    const Ended r = run({s.launcher()}, env);
    ASSERT_TRUE(r.exited && r.status == 0) << describe(r);
    const std::string dir = base.path() + "/" + GetParam().expected;
    // The stub's `pwd -P` shows where the game was started. The data link target is compared with
    // the resolved share path, so the launcher must write a physical path.
    EXPECT_EQ(r.out, real(dir) + "\n");
    ASSERT_TRUE(is_symlink(dir + "/data"));
    EXPECT_EQ(link_target(dir + "/data"), real(s.share() + "/data"));
    for (const char* name : kSettings) {
        EXPECT_EQ(slurp(dir + "/" + name), slurp(s.share() + "/" + name)) << name;
    }
}

// KORVESSA_HOME takes precedence, then an absolute, non-empty XDG_DATA_HOME, then
// HOME/.local/share. An empty value counts as unset and a relative XDG_DATA_HOME is ignored. A
// path with a space must work too.
INSTANTIATE_TEST_SUITE_P(
    Environment, PlayerDirectory,
    ::testing::Values(HomeCase{"HomeOnly", {"HOME=@/home"}, "home/.local/share/korvessa"},
                      HomeCase{
                          "XdgDataHome", {"HOME=@/home", "XDG_DATA_HOME=@/xdg"}, "xdg/korvessa"},
                      HomeCase{"EmptyXdgDataHomeIsUnset",
                               {"HOME=@/home", "XDG_DATA_HOME="},
                               "home/.local/share/korvessa"},
                      HomeCase{"RelativeXdgDataHomeIsIgnored",
                               {"HOME=@/home", "XDG_DATA_HOME=rel"},
                               "home/.local/share/korvessa"},
                      HomeCase{"KorvessaHomeWins",
                               {"HOME=@/home", "XDG_DATA_HOME=@/xdg", "KORVESSA_HOME=@/mine"},
                               "mine"},
                      HomeCase{"KorvessaHomeWithoutHome", {"KORVESSA_HOME=@/my files"}, "my files"},
                      HomeCase{"EmptyKorvessaHomeIsUnset",
                               {"HOME=@/home", "KORVESSA_HOME="},
                               "home/.local/share/korvessa"}),
    [](const ::testing::TestParamInfo<HomeCase>& info) { return std::string(info.param.name); });

TEST(Launcher, HandsTheCommandLineToTheGameUntouched) {
    Staged s;
    ASSERT_TRUE(s.install());
    s.stub_game();
    TempDir home(false);
    // An empty argument and one containing a space must reach the game as separate, unchanged
    // arguments.
    const Ended r = run({s.launcher(), "1024", "768", "two words", "", "--fullscreen"},
                        {"PATH=/usr/bin:/bin", "HOME=" + home.path()});
    ASSERT_TRUE(r.exited && r.status == 0) << describe(r);
    EXPECT_EQ(r.out, real(home.path() + "/.local/share/korvessa") +
                         "\n[1024]\n[768]\n[two words]\n[]\n[--fullscreen]\n");
}

TEST(Launcher, WorksThroughALinkFromAnotherDirectory) {
    Staged s;
    ASSERT_TRUE(s.install());
    s.stub_game();
    TempDir home(false);
    ASSERT_EQ(::mkdir((home.path() + "/bin").c_str(), 0755), 0);
    // The launcher is reached through a link in another directory, yet the data link must still
    // point into the real install.
    ASSERT_EQ(::symlink(s.launcher().c_str(), (home.path() + "/bin/korvessa").c_str()), 0);
    const Ended r =
        run({home.path() + "/bin/korvessa"}, {"PATH=/usr/bin:/bin", "HOME=" + home.path()});
    ASSERT_TRUE(r.exited && r.status == 0) << describe(r);
    EXPECT_EQ(link_target(home.path() + "/.local/share/korvessa/data"), real(s.share() + "/data"));
}

TEST(Launcher, FollowsTheInstallWhenItIsMovedAndKeepsThePlayersSettings) {
    Staged s;
    ASSERT_TRUE(s.install());
    s.stub_game();
    TempDir home(false), elsewhere(false);
    const std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + home.path()};
    // The first run creates the player directory, and then the player edits speed.ini.
    ASSERT_EQ(run({s.launcher()}, env).status, 0);
    const std::string dir = home.path() + "/.local/share/korvessa";
    spit(dir + "/speed.ini", "9 9 9 9\n");

    const std::string moved = elsewhere.path() + "/usr";
    // Moving the whole stage /usr elsewhere; the launcher and share paths are rebuilt by swapping
    // the old /usr prefix for the new one.
    ASSERT_EQ(::rename(s.usr().c_str(), moved.c_str()), 0);
    const std::string launcher = moved + s.launcher().substr(s.usr().size());
    const Ended r = run({launcher}, env);
    ASSERT_TRUE(r.exited && r.status == 0) << describe(r);
    // The data link must follow the move, while the edited speed.ini stays as the player left it.
    EXPECT_EQ(link_target(dir + "/data"), real(moved + s.share().substr(s.usr().size()) + "/data"));
    EXPECT_EQ(slurp(dir + "/speed.ini"), "9 9 9 9\n");
}

TEST(Launcher, LeavesADataDirectoryOfThePlayersOwnAlone) {
    Staged s;
    ASSERT_TRUE(s.install());
    s.stub_game();
    TempDir home(false);
    const std::string dir = home.path() + "/.local/share/korvessa";
    // A real data directory that the player made must not be replaced by a link.
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "/data'").c_str()), 0);
    spit(dir + "/data/mine.txt", "mine");
    const Ended r = run({s.launcher()}, {"PATH=/usr/bin:/bin", "HOME=" + home.path()});
    ASSERT_TRUE(r.exited && r.status == 0) << describe(r);
    EXPECT_FALSE(is_symlink(dir + "/data"));
    EXPECT_EQ(slurp(dir + "/data/mine.txt"), "mine");
}

TEST(Launcher, RefusesToStartWithNowhereToKeepTheFiles) {
    Staged s;
    ASSERT_TRUE(s.install());
    s.stub_game();
    TempDir cwd(false);
    // Neither HOME nor KORVESSA_HOME is set. The run must exit 1 with a "korvessa: " message and
    // without running the stub, and nothing may appear in the working directory.
    const Ended r = run({s.launcher()}, {"PATH=/usr/bin:/bin"}, cwd.path());
    EXPECT_TRUE(r.exited && r.status == 1) << describe(r);
    EXPECT_EQ(r.out, "") << "the game must not start";
    EXPECT_NE(r.err.find("korvessa: "), std::string::npos) << r.err;
    EXPECT_FALSE(exists(cwd.path() + "/korvessa"));
}

TEST(Launcher, HelpAndVersionAnswerWithoutStartingTheGame) {
    Staged s;
    ASSERT_TRUE(s.install());
    s.stub_game();
    TempDir home(false);
    for (const char* arg : {"--help", "-h", "--version"}) {
        const Ended r = run({s.launcher(), arg}, {"PATH=/usr/bin:/bin", "HOME=" + home.path()});
        EXPECT_TRUE(r.exited && r.status == 0) << arg << ": " << describe(r);
        // A started stub would print the player directory, which lies under home, so that path
        // must not appear in the output.
        EXPECT_EQ(r.out.find(home.path()), std::string::npos) << arg << ": the game started";
        EXPECT_NE(r.out.find(std::string(arg) == "--version" ? "korvessa " : "Usage: korvessa"),
                  std::string::npos)
            << arg << ": " << r.out;
    }
    // Nothing may be created under home by --help, -h or --version.
    EXPECT_FALSE(exists(home.path() + "/.local"));
}

TEST(Launcher, SaysSoWhenTheGameIsNotInstalledBesideIt) {
    Staged s;
    ASSERT_TRUE(s.install());
    // The skip message implies the launcher falls back to the system's lib directory, so that
    // directory must be absent for the test to mean anything.
    if (exists(std::string(KORVESSA_INSTALL_LIBDIR)[0] == '/'
                   ? std::string(KORVESSA_INSTALL_LIBDIR)
                   : kPrefix + "/" + KORVESSA_INSTALL_LIBDIR)) {
        GTEST_SKIP() << "the game is installed on this machine, where the launcher looks next";
    }
    TempDir home(false);
    // A copy of the launcher with no game beside it must exit 1 saying "not installed", and must
    // create nothing under home.
    const std::string lone = home.path() + "/korvessa";
    spit(lone, slurp(s.launcher()));
    ::chmod(lone.c_str(), 0755);
    const Ended r = run({lone}, {"PATH=/usr/bin:/bin", "HOME=" + home.path()});
    EXPECT_TRUE(r.exited && r.status == 1) << describe(r);
    EXPECT_NE(r.err.find("not installed"), std::string::npos) << r.err;
    EXPECT_FALSE(exists(home.path() + "/.local"));
}

// ---- the real game -------------------------------------------------------------------------

// A demo that plays the game from its start to its end, where the game quits with status 0.
const std::string kQuitDemo = KORVESSA_INSTALL_TEST_DEMO;

bool catches_sigterm(pid_t pid) {
    // SigCgt is a hex mask of the signals that have a handler, where signal n is bit n−1: for
    // example, SIGTERM 15 is bit 14, 0x4000. The result is false when the process or the line is
    // gone.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0) {
            const unsigned long long mask = std::strtoull(line.c_str() + 7, nullptr, 16);
            return (mask >> (SIGTERM - 1)) & 1;
        }
    }
    return false;
}

// Runs the installed game through its launcher until it ends by itself. With the demo, the
// demo's end ends it. Without one, the game is asked to close the way a desktop asks at log-out:
// SIGTERM, which SDL turns into the window's close request once its handler is in place (before
// that the signal would simply kill the process, so we wait for the handler).
Ended play_once(const Staged& s, const std::string& home) {
    // Without a demo, the loop waits up to 3000 × 10 ms for the handler and then sends SIGTERM
    // either way. The game then has 60 s to end before it counts as hung.
    std::vector<std::string> env = headless_env({"HOME=" + home});
    const bool demo = exists(kQuitDemo);
    if (demo) {
        env.push_back("KORVESSA_PLAYDEMO=" + kQuitDemo);
    }
    Child c = start({s.launcher()}, env, home);
    if (!demo) {
        for (int i = 0; i < 3000 && !catches_sigterm(c.pid); ++i) {
            usleep(10 * 1000);
        }
        ::kill(c.pid, SIGTERM);
    }
    Ended r = finish(c, 60);
    if (r.hung && !demo) {
        ADD_FAILURE() << "the game did not end on the close request; it ends by itself only "
                         "through the demo "
                      << kQuitDemo;
    }
    return r;
}

TEST(InstalledGame, FirstRunMakesThePlayersDirectoryAndASecondRunKeepsTheirEdits) {
    Staged s;
    ASSERT_TRUE(s.install());
    TempDir home(false);
    const std::string dir = home.path() + "/.local/share/korvessa";

    const Ended first = play_once(s, home.path());
    ASSERT_TRUE(first.exited && first.status == 0) << describe(first);
    // "not found" in the output would mean the game missed one of its files.
    EXPECT_EQ(first.out.find("not found"), std::string::npos) << first.out;
    ASSERT_TRUE(is_symlink(dir + "/data"));
    EXPECT_EQ(link_target(dir + "/data"), real(s.share() + "/data"));
    for (const char* name : kSettings) {
        EXPECT_EQ(slurp(dir + "/" + name), slurp(s.share() + "/" + name)) << name;
    }
    // values.inf and enemyload.txt are checked only after a demo run.
    if (exists(kQuitDemo)) {
        // The start-up records land in the player's directory.
        EXPECT_TRUE(exists(dir + "/values.inf"));
        EXPECT_TRUE(exists(dir + "/enemyload.txt"));
    }
    // The install is read-only for the game: nothing was written there.
    for (const char* written : {"values.inf", "enemyload.txt", "Dump.bmp"}) {
        EXPECT_FALSE(exists(s.share() + "/" + written)) << written;
    }

    // The player edits one file and deletes another.
    std::string options = slurp(dir + "/Options.ini");
    ASSERT_FALSE(options.empty());
    options += "\n# my own notes\n";
    spit(dir + "/Options.ini", options);
    ASSERT_EQ(::unlink((dir + "/speed.ini").c_str()), 0);

    // The second run must keep the edited Options.ini and copy the deleted speed.ini again from
    // the install, leaving the data link as it was.
    const Ended second = play_once(s, home.path());
    ASSERT_TRUE(second.exited && second.status == 0) << describe(second);
    EXPECT_EQ(slurp(dir + "/Options.ini"), options);
    EXPECT_EQ(slurp(dir + "/speed.ini"), slurp(s.share() + "/speed.ini"));
    EXPECT_EQ(link_target(dir + "/data"), real(s.share() + "/data"));
}

} // namespace
