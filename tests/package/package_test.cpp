// The Debian package, as CPack makes it from this build tree (tests/package/build_package.sh runs
// once before these tests): its name, its control fields, its files and their modes, the files
// Debian asks for, and the game started from the unpacked package, headless, through its
// launcher.
//
// Every case skips, saying why, where dpkg-deb is not installed.
#include "support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using test_support::lines_of;

namespace {

using test_support::TempDir;

const std::string kBuild = KORVESSA_BUILD_DIR;
const std::string kPackageDir = KORVESSA_PACKAGE_DIR;
const std::string kVersion = KORVESSA_VERSION;
const std::string kQuitDemo = KORVESSA_INSTALL_TEST_DEMO;
const std::string kMetainfo =
    KORVESSA_SOURCE_DIR "/packaging/org.korvessa.korvessa.metainfo.xml.in";

// ---- small helpers -------------------------------------------------------------------------

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

struct Output {
    int status = -1;
    std::string out;
};

// Runs a shell command; its standard output is captured, its standard error left to the test's.
Output sh(const std::string& command) {
    Output r;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) {
        return r;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) {
        r.out.append(buf, n);
    }
    const int status = ::pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool have_tool(const std::string& name) {
    return sh("command -v " + name + " >/dev/null 2>&1").status == 0;
}

std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string real(const std::string& p) {
    char buf[PATH_MAX];
    return ::realpath(p.c_str(), buf) ? std::string(buf) : std::string();
}

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\n");
    const size_t b = s.find_last_not_of(" \t\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Text of an XML element: tags dropped, runs of white space made one space, entities read.
std::string xml_text(std::string s) {
    s = std::regex_replace(s, std::regex("<[^>]*>"), "");
    s = trim(std::regex_replace(s, std::regex("[ \t\r\n]+"), " "));
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& e : entities) {
        for (size_t at; (at = s.find(e.first)) != std::string::npos;) {
            s.replace(at, std::string(e.first).size(), e.second);
        }
    }
    return s;
}

// A directory as the package installs it: the configured directory, relative to /usr or absolute.
std::string installed(const std::string& configured) {
    return configured[0] == '/' ? configured : "/usr/" + configured;
}
const std::string kLauncher = installed(KORVESSA_INSTALL_BINDIR) + "/korvessa";
const std::string kBinary = installed(KORVESSA_INSTALL_LIBDIR) + "/korvessa";
const std::string kShare = installed(KORVESSA_INSTALL_DATADIR);
const std::string kDoc = installed(KORVESSA_INSTALL_DOCDIR);
const std::string kMan = installed(KORVESSA_INSTALL_MANDIR) + "/man6/korvessa.6";

// ---- the package ---------------------------------------------------------------------------

std::string architecture() {
    return trim(sh("dpkg --print-architecture").out);
}

std::string deb() {
    return kPackageDir + "/korvessa_" + kVersion + "_" + architecture() + ".deb";
}

// Every case starts with this: a clear skip without dpkg-deb, a clear failure without a package.
#define REQUIRE_PACKAGE()                                                                          \
    do {                                                                                           \
        if (!have_tool("dpkg-deb")) {                                                              \
            GTEST_SKIP() << "dpkg-deb is not installed: the Debian package is neither built nor "  \
                            "checked (scripts/setup --test installs dpkg-dev)";                    \
        }                                                                                          \
        ASSERT_EQ(::access(deb().c_str(), R_OK), 0)                                                \
            << deb() << " was not built; ctest builds it first (test PackageBuild), "              \
            << "or run tests/package/build_package.sh";                                            \
    } while (0)

// The package unpacked into a fresh directory, as dpkg would put it under /.
class Unpacked {
  public:
    Unpacked() : dir_(false) {
        const Output r = sh("dpkg-deb -x " + quote(deb()) + " " + quote(dir_.path()));
        ok_ = r.status == 0;
    }
    bool ok() const { return ok_; }
    std::string root() const { return dir_.path(); }
    std::string at(const std::string& absolute) const { return root() + absolute; }

  private:
    TempDir dir_;
    bool ok_ = false;
};

std::map<std::string, std::string> control_fields() {
    std::map<std::string, std::string> fields;
    std::string last;
    for (const std::string& line : lines_of(sh("dpkg-deb -f " + quote(deb())).out)) {
        if (!line.empty() && line[0] == ' ' && !last.empty()) {
            fields[last] += "\n" + line;
        } else if (line.find(':') != std::string::npos) {
            last = line.substr(0, line.find(':'));
            fields[last] = trim(line.substr(line.find(':') + 1));
        }
    }
    return fields;
}

struct Entry {
    std::string mode, owner, path;
};

// `dpkg-deb -c`: mode, owner, size, date, time, then the path (which may hold spaces).
std::vector<Entry> contents() {
    std::vector<Entry> entries;
    const std::regex line_re(R"(^(\S+)\s+(\S+)\s+\d+\s+\S+\s+\S+\s+(.*)$)");
    for (const std::string& line : lines_of(sh("dpkg-deb -c " + quote(deb())).out)) {
        std::smatch m;
        if (std::regex_match(line, m, line_re)) {
            entries.push_back({m[1], m[2], m[3]});
        }
    }
    return entries;
}

// A Depends field: its entries, each the names of its alternatives in their order.
std::vector<std::vector<std::string>> depends_entries(const std::string& field) {
    std::vector<std::vector<std::string>> entries;
    std::istringstream in(field);
    for (std::string entry; std::getline(in, entry, ',');) {
        std::vector<std::string> alternatives;
        size_t from = 0;
        while (from <= entry.size()) {
            const size_t bar = std::min(entry.find('|', from), entry.size());
            const std::string a = trim(entry.substr(from, bar - from));
            alternatives.push_back(a.substr(0, a.find_first_of(" (:")));
            from = bar + 1;
        }
        entries.push_back(alternatives);
    }
    return entries;
}

std::set<std::string> package_names(const std::string& list) {
    std::set<std::string> names;
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
        item = trim(item);
        names.insert(item.substr(0, item.find_first_of(" (:")));
    }
    return names;
}

// ---- the name and the control fields -------------------------------------------------------

TEST(DebianPackage, IsTheOnlyPackageBuiltAndIsNamedAfterTheVersionAndTheArchitecture) {
    REQUIRE_PACKAGE();
    const Output listing = sh("ls " + quote(kPackageDir) + " | grep '\\.deb$'");
    EXPECT_EQ(listing.out, "korvessa_" + kVersion + "_" + architecture() + ".deb\n");
}

// The fixture packs what the tree has built: CPack installs and packs, and never runs the
// tree's `preinstall` target (with Makefiles a serial make of every target, the tests too).
TEST(DebianPackage, IsPackedFromWhatTheTreeBuiltWithoutCPackBuildingIt) {
    REQUIRE_PACKAGE();
    const std::string log = slurp(kPackageDir + "/cpack.log");
    EXPECT_NE(log.find("CPack: - Install project: Korvessa"), std::string::npos) << log;
    EXPECT_EQ(log.find("preinstall"), std::string::npos) << log;
    EXPECT_NE(log.find("korvessa_" + kVersion + "_" + architecture() + ".deb generated"),
              std::string::npos)
        << log;
}

TEST(DebianPackage, ControlFieldsNameTheGameItsSectionAndTheMetainfosWords) {
    REQUIRE_PACKAGE();
    auto fields = control_fields();
    const std::pair<const char*, std::string> table[] = {
        {"Package", "korvessa"}, {"Version", kVersion},    {"Architecture", architecture()},
        {"Section", "games"},    {"Priority", "optional"},
    };
    for (const auto& [field, value] : table) {
        EXPECT_EQ(fields[field], value) << field;
    }
    EXPECT_TRUE(std::regex_match(fields["Maintainer"], std::regex(R"(.+ <[^ @<>]+@[^ @<>]+>)")))
        << fields["Maintainer"];
    EXPECT_GT(std::atol(fields["Installed-Size"].c_str()), 1000) << "KiB";

    // Synopsis: the metainfo's summary. Extended description: its paragraphs, in order.
    const std::string xml = slurp(kMetainfo);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(xml, m, std::regex("<summary>([^<]*)</summary>")));
    const std::vector<std::string> description = lines_of(fields["Description"]);
    ASSERT_FALSE(description.empty());
    EXPECT_EQ(description[0], xml_text(m[1]));
    std::vector<std::string> expected, found;
    const std::regex p_re("<p>([^<]*)</p>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), p_re); it != std::sregex_iterator();
         ++it) {
        expected.push_back(xml_text((*it)[1]));
    }
    std::string paragraph;
    for (size_t i = 1; i < description.size(); ++i) {
        const std::string& line = description[i];
        EXPECT_LE(line.size(), 80u) << line;
        ASSERT_EQ(line.substr(0, 1), " ") << "a description line must start with a space";
        if (line == " .") {
            found.push_back(paragraph);
            paragraph.clear();
        } else {
            paragraph += (paragraph.empty() ? "" : " ") + trim(line);
        }
    }
    found.push_back(paragraph);
    EXPECT_EQ(found, expected);
}

// The packages that hold a shared library: its owners (any architecture) and what they provide,
// since a library's package may announce it under another name.
std::set<std::string> packages_holding(const std::string& soname) {
    std::set<std::string> names;
    for (const std::string& line : lines_of(sh("dpkg-query -S " + quote("*/" + soname)).out)) {
        if (line.rfind("diversion", 0) == 0 || line.find(": ") == std::string::npos) {
            continue;
        }
        for (const std::string& owner : package_names(line.substr(0, line.find(": ")))) {
            names.insert(owner);
            const std::string provides =
                sh("dpkg-query -W -f='${Provides}' " + quote(owner) + " 2>/dev/null").out;
            for (const std::string& p : package_names(provides)) {
                if (!p.empty()) {
                    names.insert(p);
                }
            }
        }
    }
    return names;
}

TEST(DebianPackage, DependsOnThePackagesOfExactlyTheLibrariesTheGameLinks) {
    REQUIRE_PACKAGE();
    if (!have_tool("readelf")) {
        GTEST_SKIP() << "readelf is not installed";
    }
    Unpacked u;
    ASSERT_TRUE(u.ok());
    const std::string depends = control_fields()["Depends"];
    ASSERT_FALSE(depends.empty()) << "no Depends field";
    const std::vector<std::vector<std::string>> entries = depends_entries(depends);
    // Computed from the C library's symbols, its entry names the least version with every symbol
    // the game uses (a line written by hand rarely does).
    EXPECT_TRUE(std::regex_search(depends, std::regex(R"((^|, )libc6 \(>= [0-9][^)]*\))")))
        << depends;

    const std::string dynamic = sh("readelf -d " + quote(u.at(kBinary))).out;
    const std::regex needed_re(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
    // An entry of alternatives is met by any one of them: one that holds the library here is
    // enough (the others are for other systems).
    std::vector<bool> covering(entries.size(), false);
    int libraries = 0;
    for (auto it = std::sregex_iterator(dynamic.begin(), dynamic.end(), needed_re);
         it != std::sregex_iterator(); ++it, ++libraries) {
        const std::string soname = (*it)[1];
        const std::set<std::string> holders = packages_holding(soname);
        bool named = false;
        for (size_t e = 0; e < entries.size(); ++e) {
            for (const std::string& a : entries[e]) {
                if (holders.count(a)) {
                    named = true;
                    covering[e] = true;
                }
            }
        }
        EXPECT_TRUE(named) << soname
                           << " is linked, but none of its packages is in Depends: " << depends;
    }
    EXPECT_GE(libraries, 3) << dynamic;
    for (size_t e = 0; e < entries.size(); ++e) {
        EXPECT_TRUE(covering[e]) << entries[e][0] << " is in Depends, but holds no library the "
                                 << "game links";
    }
}

// On Debian 12 the name libsdl1.2debian is the classic SDL 1.2.15's package; the compatibility
// layer over SDL 2 that the game is built and tested on answers to it only through
// libsdl1.2-compat-shim. apt installs an entry's first alternative it can, so on a fresh system
// the shim must come first; a system that has the classic library keeps it (the alternative).
TEST(DebianPackage, DependsOnSdlsCompatibilityLayerFirstAndTheClassicLibraryAsTheAlternative) {
    REQUIRE_PACKAGE();
    const std::string depends = control_fields()["Depends"];
    std::vector<std::vector<std::string>> sdl;
    for (const auto& entry : depends_entries(depends)) {
        for (const std::string& a : entry) {
            if (a == "libsdl1.2debian" || a.rfind("libsdl1.2-compat", 0) == 0) {
                sdl.push_back(entry);
                break;
            }
        }
    }
    ASSERT_EQ(sdl.size(), 1u) << "one entry for SDL 1.2: " << depends;
    ASSERT_GE(sdl[0].size(), 2u) << depends;
    EXPECT_EQ(sdl[0][0], "libsdl1.2-compat-shim") << depends;
    EXPECT_EQ(std::count(sdl[0].begin(), sdl[0].end(), "libsdl1.2debian"), 1) << depends;
    EXPECT_TRUE(std::regex_search(depends, std::regex(R"((^|, )libsdl1\.2-compat-shim[ (|,])")))
        << depends;

    // Where the shim is installed, it is what the package database says: the classic name
    // provided, and the SDL 1.2 library the game links held by it.
    const std::string provides =
        sh("dpkg-query -W -f='${Provides}' libsdl1.2-compat-shim 2>/dev/null").out;
    if (!provides.empty()) {
        EXPECT_TRUE(package_names(provides).count("libsdl1.2debian")) << provides;
        EXPECT_TRUE(packages_holding("libSDL-1.2.so.0").count("libsdl1.2-compat-shim"));
    }
}

// What apt would do with the package on a system that has nothing installed: asked offline (a
// simulation, on this machine's package lists, against an empty package database), it brings
// the compatibility layer, never the classic library.
TEST(DebianPackage, OnASystemWithoutSdlAptBringsTheCompatibilityLayerAndNotTheClassicLibrary) {
    REQUIRE_PACKAGE();
    if (!have_tool("apt-get")) {
        GTEST_SKIP() << "apt-get is not installed";
    }
    TempDir empty(false);
    const std::string status = empty.path() + "/status";
    std::ofstream(status).close();
    const Output plan = sh("apt-get -s -o Dir::State::status=" + quote(status) +
                           " -o Debug::NoLocking=1 install " + quote(deb()) + " 2>&1");
    if (plan.status != 0 || plan.out.find("\nInst libsdl") == std::string::npos) {
        GTEST_SKIP() << "apt cannot plan the install from this machine's package lists (apt-get "
                        "update has not run?): "
                     << plan.out.substr(plan.out.size() > 300 ? plan.out.size() - 300 : 0);
    }
    EXPECT_NE(plan.out.find("\nInst libsdl1.2-compat-shim "), std::string::npos) << plan.out;
    EXPECT_NE(plan.out.find("\nInst libsdl1.2-compat "), std::string::npos) << plan.out;
    EXPECT_EQ(plan.out.find("\nInst libsdl1.2debian "), std::string::npos) << plan.out;
}

// ---- the files -----------------------------------------------------------------------------

int collect_file(const char* path, const struct stat*, int type, struct FTW*);
std::set<std::string>* collecting = nullptr;
size_t collecting_root = 0;
int collect_file(const char* path, const struct stat*, int type, struct FTW*) {
    if (type == FTW_F || type == FTW_SL) {
        collecting->insert("." + std::string(path).substr(collecting_root));
    }
    return 0;
}

std::set<std::string> files_under(const std::string& root) {
    std::set<std::string> files;
    collecting = &files;
    collecting_root = root.size();
    nftw(root.c_str(), collect_file, 16, FTW_PHYS);
    collecting = nullptr;
    return files;
}

TEST(DebianPackage, HoldsTheInstallWithDebiansOwnFilesAndNothingElse) {
    REQUIRE_PACKAGE();
    // What `cmake --install` puts under /usr, the way the README installs.
    TempDir stage(false);
    const Output install = sh("DESTDIR=" + quote(stage.path()) + " " + quote(KORVESSA_CMAKE) +
                              " --install " + quote(kBuild) + " --prefix /usr >/dev/null");
    ASSERT_EQ(install.status, 0);
    std::set<std::string> expected = files_under(stage.path());
    ASSERT_EQ(expected.erase("." + kMan), 1u) << "the install has no manual page at " << kMan;
    expected.insert("." + kMan + ".gz");
    expected.insert("." + kDoc + "/copyright");
    expected.insert("." + kDoc + "/changelog.gz");
    for (const char* must : {"/data/font/font.ini", "/Options.ini", "/Hud Collision.ini"}) {
        EXPECT_TRUE(expected.count("." + kShare + must)) << must;
    }

    const std::vector<Entry> entries = contents();
    std::set<std::string> files, directories;
    for (const Entry& e : entries) {
        EXPECT_EQ(e.owner, "root/root") << e.path;
        EXPECT_EQ(e.path.rfind("./usr/", 0), 0u) << "outside /usr: " << e.path;
        if (e.mode[0] == 'd') {
            EXPECT_EQ(e.mode, "drwxr-xr-x") << e.path;
            directories.insert(e.path);
            continue;
        }
        ASSERT_EQ(e.mode[0], '-') << "not a plain file: " << e.path;
        files.insert(e.path);
        const bool program = e.path == "." + kLauncher || e.path == "." + kBinary;
        EXPECT_EQ(e.mode, program ? "-rwxr-xr-x" : "-rw-r--r--") << e.path;
    }
    EXPECT_EQ(files, expected);
    // No directory is left empty (a folder of the docs without pictures, say).
    for (const std::string& d : directories) {
        bool holds = false;
        for (const std::string& f : files) {
            holds = holds || f.rfind(d, 0) == 0;
        }
        EXPECT_TRUE(holds) << "empty directory " << d;
    }
}

// gzip's header: no file name stored (flag 0x08) and a zero time, so the same tree packs the same.
bool gzip_without_name_or_time(const std::string& bytes) {
    return bytes.size() > 10 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
           static_cast<unsigned char>(bytes[1]) == 0x8b && (bytes[3] & 0x08) == 0 &&
           bytes.substr(4, 4) == std::string(4, '\0');
}

TEST(DebianPackage, CarriesTheCopyrightChangelogAndManualPageAsDebianShipsThem) {
    REQUIRE_PACKAGE();
    Unpacked u;
    ASSERT_TRUE(u.ok());

    const std::string copyright = slurp(u.at(kDoc + "/copyright"));
    EXPECT_NE(copyright.find("Copyright"), std::string::npos) << copyright;
    EXPECT_NE(copyright.find("The Korvessa developers"), std::string::npos) << copyright;
    EXPECT_NE(copyright.find("no licence is granted"), std::string::npos) << copyright;
    EXPECT_EQ(copyright.find("License:"), std::string::npos) << "no licence has been chosen";

    const std::string changelog_gz = u.at(kDoc + "/changelog.gz");
    EXPECT_TRUE(gzip_without_name_or_time(slurp(changelog_gz)));
    const std::string changelog = sh("zcat " + quote(changelog_gz)).out;
    EXPECT_EQ(changelog.substr(0, changelog.find('\n')),
              "korvessa (" + kVersion + ") unstable; urgency=medium");
    if (have_tool("dpkg-parsechangelog")) {
        const Output parsed =
            sh("zcat " + quote(changelog_gz) + " | dpkg-parsechangelog -l- -SVersion 2>&1");
        EXPECT_EQ(parsed.status, 0) << parsed.out;
        EXPECT_EQ(parsed.out, kVersion + "\n");
    }

    const std::string man_gz = u.at(kMan + ".gz");
    EXPECT_TRUE(gzip_without_name_or_time(slurp(man_gz)));
    const std::string man = sh("zcat " + quote(man_gz)).out;
    EXPECT_NE(man.find(".TH KORVESSA 6"), std::string::npos);
    // The page and the launcher name where the package puts the files, not where CPack staged them.
    EXPECT_NE(man.find("\n.I " + kShare + "/\n"), std::string::npos) << man;
    EXPECT_NE(slurp(u.at(kLauncher)).find(" share=\"" + kShare + "\"\n"), std::string::npos);

    if (have_tool("readelf")) {
        const std::string sections = sh("readelf -S " + quote(u.at(kBinary))).out;
        EXPECT_NE(sections.find(".text"), std::string::npos);
        EXPECT_EQ(sections.find(".symtab"), std::string::npos) << "the game is not stripped";
        EXPECT_EQ(sections.find(".comment"), std::string::npos);
    }
}

// ---- the unpacked package at work ----------------------------------------------------------

TEST(DebianPackage, UnpackedItsChecksumsHoldAndItsLauncherPlaysTheQuittingDemoToTheEnd) {
    REQUIRE_PACKAGE();
    Unpacked u;
    ASSERT_TRUE(u.ok());
    TempDir control(false);
    ASSERT_EQ(sh("dpkg-deb -e " + quote(deb()) + " " + quote(control.path() + "/DEBIAN")).status,
              0);
    const std::string sums = slurp(control.path() + "/DEBIAN/md5sums");
    EXPECT_EQ(lines_of(sums).size(), files_under(u.root()).size()) << "one sum for every file";
    const Output check = sh("cd " + quote(u.root()) + " && md5sum --quiet -c " +
                            quote(control.path() + "/DEBIAN/md5sums") + " 2>&1");
    EXPECT_EQ(check.status, 0) << check.out;

    // The installed launcher, from an empty home, with nothing of the environment but what a
    // headless run needs.
    TempDir home(false);
    const std::string dir = home.path() + "/.local/share/korvessa";
    const Output run = sh("cd / && env -i PATH=/usr/bin:/bin HOME=" + quote(home.path()) +
                          " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KORVESSA_WINDOWED=1"
                          " ASAN_OPTIONS=detect_leaks=0 KORVESSA_PLAYDEMO=" +
                          quote(kQuitDemo) + " " + quote(u.at(kLauncher)) + " </dev/null 2>&1");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("not found"), std::string::npos) << run.out;
    // It played the unpacked package's game on its data, not a copy installed elsewhere.
    EXPECT_EQ(real(dir + "/data"), real(u.at(kShare) + "/data"));
    EXPECT_EQ(slurp(dir + "/Options.ini"), slurp(u.at(kShare) + "/Options.ini"));
    EXPECT_EQ(::access((dir + "/values.inf").c_str(), F_OK), 0) << "the game did not start";
}

} // namespace
