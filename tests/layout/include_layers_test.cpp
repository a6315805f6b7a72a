// The code's rooms and the one way their includes may point: the shell (app) over the demos
// (demo: recording, playback, the timedemo, which sit behind the game's input and clock seams and
// know the screens' pacing), over the game's screens (flight, menu), over the shared state and
// sound model (game), over the engine, over the platform layer. A reader knows from an include line
// which way the data flows; this test keeps it so.
#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

// What each room may include besides itself.
const std::map<std::string, std::vector<std::string>> kMayInclude = {
    {"platform", {}},
    {"engine", {"platform"}},
    {"game", {"engine", "platform"}},
    {"flight", {"game", "engine", "platform"}},
    {"menu", {"game", "engine", "platform"}},
    {"demo", {"flight", "menu", "game", "engine", "platform"}},
    {"app", {"demo", "flight", "menu", "game", "engine", "platform"}},
};

std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 2 &&
                (n.substr(n.size() - 2) == ".h" || n.substr(n.size() - 4) == ".cpp")) {
                names.push_back(n);
            }
        }
        closedir(d);
    }
    return names;
}

TEST(IncludeLayers, EveryIncludePointsDown) {
    const std::regex include_line("^\\s*#\\s*include\\s+\"([a-z]+)/[^\"]+\"");
    int checked = 0;
    for (const auto& [room, allowed] : kMayInclude) {
        const std::string dir = std::string(KORVESSA_SOURCE_DIR) + "/src/" + room;
        const std::vector<std::string> names = files_in(dir);
        EXPECT_FALSE(names.empty()) << "no sources in " << dir;
        for (const std::string& name : names) {
            std::ifstream in(dir + "/" + name);
            std::string line;
            int number = 0;
            while (std::getline(in, line)) {
                ++number;
                std::smatch m;
                if (!std::regex_search(line, m, include_line)) {
                    continue;
                }
                ++checked;
                const std::string target = m[1];
                const bool ok = target == room ||
                                std::find(allowed.begin(), allowed.end(), target) != allowed.end();
                EXPECT_TRUE(ok) << "src/" << room << "/" << name << ":" << number << " includes "
                                << target << "/, which lies above " << room << "/ (or beside it)";
            }
        }
    }
    EXPECT_GT(checked, 50) << "the scan found hardly any includes: is the source tree there?";
}

// The README's Layout paragraph names every room, so a reader of it finds each one.
TEST(IncludeLayers, TheReadmeNamesEveryRoom) {
    std::ifstream in(std::string(KORVESSA_SOURCE_DIR) + "/README.md");
    std::string text, line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) {
            inside = line == "## Layout";
            continue;
        }
        if (inside) {
            text += line + " ";
        }
    }
    ASSERT_FALSE(text.empty()) << "README.md has no Layout section";
    for (const auto& room : kMayInclude) {
        EXPECT_NE(text.find("`src/" + room.first + "`"), std::string::npos)
            << "the README's Layout paragraph does not name src/" << room.first;
    }
}

// Every room of src/ is one the table knows, so a new room has to say where it stands.
TEST(IncludeLayers, EveryRoomOfTheSourceTreeHasItsPlace) {
    const std::string src = std::string(KORVESSA_SOURCE_DIR) + "/src";
    DIR* d = opendir(src.c_str());
    ASSERT_NE(d, nullptr) << src;
    while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (e->d_type == DT_DIR && n != "." && n != "..") {
            EXPECT_TRUE(kMayInclude.count(n)) << "src/" << n << "/ is in no layer";
        }
    }
    closedir(d);
}

} // namespace
