// "Keys.ini": keyboard keys of the player's own for the game's keys, read with the settings files'
// reader; a missing file means every key its own, silently, and a broken one the same after one
// line on standard error.
#include "game/key_settings.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <ostream>
#include <string>
#include <vector>

using test_support::TempDir;

namespace {

// Gathers everything one read_key_settings call yields: whether the file was accepted, the map it
// produced, and the reason text used when it was refused.
struct Read {
    bool ok;
    KeyMap map;
    std::string why;
};

// Puts the text into an anonymous temporary file and rewinds it, so the reader starts at the first
// byte; without the rewind it would see only the end of the file and treat it as empty.
Read read_text(const std::string& text) {
    FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    Read r;
    r.ok = read_key_settings(f, &r.map, &r.why);
    std::fclose(f);
    return r;
}

// The keys whose entry differs from the default, as (keyboard key, game key) pairs.
std::vector<std::pair<int, int>> changes(const KeyMap& m) {
    // An untouched map sends each keyboard key to itself, so an empty result means the file
    // changed nothing.
    std::vector<std::pair<int, int>> out;
    // Pairs come out in ascending key code, so the expected lists follow SDL's numbering, not the
    // order of the file: SDLK_z comes before SDLK_RCTRL, which comes before SDLK_LCTRL.
    for (int k = 0; k < SDLK_LAST; ++k) {
        if (m.game[k] != k) {
            out.emplace_back(k, m.game[k]);
        }
    }
    return out;
}

using Changes = std::vector<std::pair<int, int>>;

TEST(KeySettings, SeveralKeysPressOneGameKeyAndTheRestKeepTheirOwn) {
    const Read r = read_text("Fire LeftCtrl RightCtrl\n"
                             "Hydra z\n");
    ASSERT_TRUE(r.ok) << r.why;
    // One line with two keyboard keys sends both Ctrl keys to the Fire game key, SDLK_SPACE, and
    // Hydra's z goes to SDLK_2.
    EXPECT_EQ(changes(r.map),
              (Changes{{SDLK_z, SDLK_2}, {SDLK_RCTRL, SDLK_SPACE}, {SDLK_LCTRL, SDLK_SPACE}}));
    // Space and 2 go on pressing their own game keys.
    EXPECT_EQ(r.map.game[SDLK_SPACE], SDLK_SPACE);
    // Giving a game key extra keys adds to it and takes nothing away, so neither the default Space
    // nor the default 2 loses its meaning.
    EXPECT_EQ(r.map.game[SDLK_2], SDLK_2);
}

// The laptop of the README: the songs and the music volume on keys every keyboard has.
TEST(KeySettings, TheLaptopExample) {
    // Lines that begin with # are skipped, and each song and music-volume game key stands for a
    // keypad key.
    const Read r = read_text("# songs and music volume without a keypad\n"
                             "Song1 F5\nSong2 F6\nSong3 F7\nSong4 F8\nSong5 F9\nSong6 F10\n"
                             "MusicDown PageDown\nMusicUp PageUp\n");
    ASSERT_TRUE(r.ok) << r.why;
    EXPECT_EQ(changes(r.map), (Changes{{SDLK_PAGEUP, SDLK_KP_PLUS},
                                       {SDLK_PAGEDOWN, SDLK_KP_MINUS},
                                       {SDLK_F5, SDLK_KP1},
                                       {SDLK_F6, SDLK_KP2},
                                       {SDLK_F7, SDLK_KP3},
                                       {SDLK_F8, SDLK_KP4},
                                       {SDLK_F9, SDLK_KP5},
                                       {SDLK_F10, SDLK_KP6}}));
}

// Every game key by its name, with the key it stands for.
TEST(KeySettings, EveryGameKeyHasItsName) {
    struct Name {
        const char* name;
        SDLKey game;
    };
    // The table has 26 entries, so 'a' + i below runs exactly from a to z, and no keyboard key is
    // named twice.
    const Name names[] = {
        {"Up", SDLK_UP},
        {"Down", SDLK_DOWN},
        {"Left", SDLK_LEFT},
        {"Right", SDLK_RIGHT},
        {"Boost", SDLK_LSHIFT},
        {"Fire", SDLK_SPACE},
        {"Autocannon", SDLK_1},
        {"Hydra", SDLK_2},
        {"Bushwhacker", SDLK_3},
        {"Sonica", SDLK_4},
        {"Song1", SDLK_KP1},
        {"Song2", SDLK_KP2},
        {"Song3", SDLK_KP3},
        {"Song4", SDLK_KP4},
        {"Song5", SDLK_KP5},
        {"Song6", SDLK_KP6},
        {"EffectsDown", SDLK_MINUS},
        {"EffectsUp", SDLK_PLUS},
        {"MusicDown", SDLK_KP_MINUS},
        {"MusicUp", SDLK_KP_PLUS},
        {"Screenshot", SDLK_F1},
        {"Menu", SDLK_F2},
        {"Quit", SDLK_ESCAPE},
        {"ShieldsDown", SDLK_d},
        {"ShieldsUp", SDLK_f},
        {"Take", SDLK_RETURN},
    };
    // Each game key gets a letter of its own, all in one file.
    std::string text;
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        // A single file names every game key, and reading it must still succeed, so no name
        // clashes with another.
        text += std::string(names[i].name) + " " + static_cast<char>('a' + i) + "\n";
    }
    const Read r = read_text(text);
    ASSERT_TRUE(r.ok) << r.why;
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        // Indexing by SDLK_a + i relies on SDL's letter codes being consecutive, as they are in
        // ASCII.
        EXPECT_EQ(r.map.game[SDLK_a + i], names[i].game) << names[i].name;
    }
}

struct Named {
    const char* word;
    SDLKey key;
};

// Google Test prints the parameter with this in test names and failures, showing the word instead
// of raw bytes.
void PrintTo(const Named& c, std::ostream* os) {
    *os << c.word;
}

class KeyNames : public ::testing::TestWithParam<Named> {};

TEST_P(KeyNames, NameTheirKey) {
    // The key starts as SDLK_UNKNOWN, so a lookup that fails without writing leaves a known value.
    SDLKey key = SDLK_UNKNOWN;
    ASSERT_TRUE(keyboard_key_named(GetParam().word, &key)) << GetParam().word;
    EXPECT_EQ(key, GetParam().key);
}

// SDL's names without their blanks, in any letter case, and the pad file's names.
INSTANTIATE_TEST_SUITE_P(
    Words, KeyNames,
    ::testing::Values(Named{"a", SDLK_a}, Named{"Z", SDLK_z}, Named{"PageUp", SDLK_PAGEUP},
                      Named{"pagedown", SDLK_PAGEDOWN}, Named{"LEFTCTRL", SDLK_LCTRL},
                      Named{"LeftShift", SDLK_LSHIFT}, Named{"RightShift", SDLK_RSHIFT},
                      Named{"Tab", SDLK_TAB}, Named{"F5", SDLK_F5}, Named{"F15", SDLK_F15},
                      Named{"World73", SDLK_WORLD_73}, Named{"world0", SDLK_WORLD_0},
                      Named{"world95", SDLK_WORLD_95}, Named{"[1]", SDLK_KP1},
                      Named{"Keypad1", SDLK_KP1}, Named{"KeypadPlus", SDLK_KP_PLUS},
                      Named{"Plus", SDLK_PLUS}, Named{"Minus", SDLK_MINUS},
                      Named{"Enter", SDLK_RETURN}, Named{"return", SDLK_RETURN},
                      Named{"KeypadEnter", SDLK_KP_ENTER}, Named{"Keypad9", SDLK_KP9},
                      Named{"Escape", SDLK_ESCAPE}, Named{"Space", SDLK_SPACE}, Named{"1", SDLK_1},
                      Named{"Undo", SDLK_UNDO}, Named{"Backspace", SDLK_BACKSPACE}));

TEST(KeySettings, NamesOfNoKey) {
    SDLKey key = SDLK_UNKNOWN;
    // None of these may name a key: the empty word, "none", numbers past the last world key and
    // the last function key, the bare prefix "Keypad", the side-less "Ctrl", and a doubled letter.
    for (const char* word : {"", "none", "unknownkey", "world96", "F16", "Keypad", "Ctrl", "aa"}) {
        EXPECT_FALSE(keyboard_key_named(word, &key)) << word;
    }
}

// The file uses CRLF line ends, leading and trailing blanks and tabs, a game key in odd letter
// case and no final newline; d and f can trade places because each keyboard key still appears only
// once.
TEST(KeySettings, SwapsCommentsBlankLinesAndCarriageReturnsAreTaken) {
    const Read r = read_text("\r\n# the test keys the other way round\r\n\r\n"
                             "  ShieldsDown   f  \r\n"
                             "\tshieldsUP d\r\n"
                             "Quit q"); // and no line end at the end
    ASSERT_TRUE(r.ok) << r.why;
    EXPECT_EQ(changes(r.map), (Changes{{SDLK_d, SDLK_f}, {SDLK_f, SDLK_d}, {SDLK_q, SDLK_ESCAPE}}));
}

TEST(KeySettings, AnEmptyFileChangesNothing) {
    // Blank, comment-only and space-only files all count as empty: they are accepted and map
    // nothing.
    for (const char* text : {"", "\n\n", "# nothing\n", "   "}) {
        const Read r = read_text(text);
        EXPECT_TRUE(r.ok) << r.why;
        EXPECT_TRUE(changes(r.map).empty());
    }
}

// A file of the largest size is read; one byte more is refused unread.
TEST(KeySettings, AFileAtTheLimitIsReadAndOneByteMoreIsNot) {
    // The seven bytes of "Fire a\n" are padded with newlines to exactly kKeySettingsMaxBytes, so
    // the one real line sits at the start of a file of the largest allowed size.
    std::string text = "Fire a\n";
    text += std::string(kKeySettingsMaxBytes - text.size(), '\n');
    ASSERT_EQ(text.size(), static_cast<size_t>(kKeySettingsMaxBytes));
    Read r = read_text(text);
    EXPECT_TRUE(r.ok) << r.why;
    EXPECT_EQ(r.map.game[SDLK_a], SDLK_SPACE);

    r = read_text(text + "\n");
    EXPECT_FALSE(r.ok);
    // The message quotes the limit as a number, so this check must change along with
    // kKeySettingsMaxBytes.
    EXPECT_NE(r.why.find("larger than 16384 bytes"), std::string::npos) << r.why;
    // A refused file leaves the map at its defaults, even though its first line was valid.
    EXPECT_TRUE(changes(r.map).empty());
}

// A file that never ends is read to its limit and no further.
TEST(KeySettings, AStreamThatNeverEndsIsRefused) {
    // yes writes "Fire a" lines with no end, so the reader passes only if it stops at its byte
    // limit instead of waiting for end of file.
    FILE* f = popen("yes 'Fire a'", "r");
    ASSERT_NE(f, nullptr);
    Read r;
    r.ok = read_key_settings(f, &r.map, &r.why);
    pclose(f);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.why.find("larger than"), std::string::npos) << r.why;
    EXPECT_TRUE(changes(r.map).empty());
}

// The why field is a fragment that must appear somewhere in the reason, not the whole message.
struct Broken {
    const char* name;
    std::string text;
    const char* why; // part of the reason given
};

void PrintTo(const Broken& c, std::ostream* os) {
    *os << c.name;
}

class BrokenKeySettings : public ::testing::TestWithParam<Broken> {};

// Reading is all or nothing: a fault on any line throws away the lines already read.
TEST_P(BrokenKeySettings, MeanEveryKeyItsOwnWhole) {
    const Read r = read_text(GetParam().text);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.why.find(GetParam().why), std::string::npos) << r.why;
    // Nothing of the file is kept, not even what came before the fault.
    EXPECT_TRUE(changes(r.map).empty());
}

const std::string kFine = "Fire LeftCtrl\nHydra z\n";

// In these cases, line numbers count blank lines too. A duplicate is quoted as it was spelled on
// the faulting line, Return and Enter count as one key, and a game key in lowercase collides with
// its capitalised form. The nine-byte string constructor keeps the zero byte that a plain literal
// would end at.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenKeySettings,
    ::testing::Values(
        Broken{"UnknownGameKey", kFine + "Jump j\n", "line 3: no game key is called \"Jump\""},
        Broken{"AKeyWhereTheGameKeyGoes", "Space Fire\n", "no game key is called \"Space\""},
        Broken{"UnknownKey", kFine + "Sonica x Shift\n", "line 3: no key is called \"Shift\""},
        Broken{"None", "Fire none\n", "no key is called \"none\""},
        Broken{"KeyTwiceOnOneLine", "Fire a b a\n", "line 1: the key \"a\" is given twice"},
        Broken{"KeyTwiceForTwoGameKeys", kFine + "\nSonica LEFTCTRL\n",
               "line 4: the key \"LEFTCTRL\" is given twice (and on line 1)"},
        Broken{"KeyTwiceByTwoNames", "Take Return\nFire Enter\n",
               "the key \"Enter\" is given twice"},
        Broken{"GameKeyTwice", kFine + "fire x\n", "line 3: Fire is given twice (and on line 1)"},
        Broken{"GameKeyWithoutKeys", kFine + "Sonica   \n", "line 3: Sonica has no key"},
        Broken{"GameKeyWithoutKeysAtTheEnd", kFine + "Sonica", "line 3: Sonica has no key"},
        Broken{"F11", "Menu F11\n", "F11 always switches"},
        Broken{"F11InAnyCase", "Menu m f11\n", "F11 always switches"},
        Broken{"OverlongLine", "Fire " + std::string(10000, 'x') + "\n",
               "no key is called \"xxxxxxxx"},
        Broken{"OverlongGameKey", std::string(10000, 'F') + " a\n", "no game key is called"},
        Broken{"ZeroByteInAName", std::string("Fire a\0b\n", 9), "zero byte"},
        Broken{"HugeFile", "Fire a\n# " + std::string(2 * kKeySettingsMaxBytes, '#') + "\n",
               "larger than"}));

// A name 10000 bytes long must be cut short, ending in ...", so the message stays below 100
// characters.
TEST(KeySettings, AnOverlongNameIsCutShortInTheMessage) {
    const Read r = read_text("Fire " + std::string(10000, 'x') + "\n");
    ASSERT_FALSE(r.ok);
    EXPECT_LT(r.why.size(), 100u) << r.why;
    EXPECT_NE(r.why.find("...\""), std::string::npos) << r.why;
}

// ---- the file in the working directory ---------------------------------------------------

TEST(KeySettingsFile, MissingMeansNoTableAndNoWord) {
    // load_key_settings takes no path; each test gives it a fresh TempDir, so only the file that
    // test writes can be found.
    TempDir dir;
    // A missing file is not a fault, so stderr must stay empty.
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_key_settings(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(KeySettingsFile, AGoodFileGivesItsTableWhateverTheLetterCaseOfItsName) {
    TempDir dir;
    dir.write("keys.INI", "Fire a\nMenu Tab\n");
    testing::internal::CaptureStderr();
    const SDLKey* table = load_key_settings();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(table, nullptr);
    // The returned table is indexed by keyboard key: a and Tab now give Fire and Menu, F2 still
    // gives itself, and the untouched b is unchanged.
    EXPECT_EQ(table[SDLK_a], SDLK_SPACE);
    EXPECT_EQ(table[SDLK_TAB], SDLK_F2);
    EXPECT_EQ(table[SDLK_F2], SDLK_F2);
    EXPECT_EQ(table[SDLK_b], SDLK_b);
}

TEST(KeySettingsFile, ABrokenFileMeansNoTableAndOneLine) {
    TempDir dir;
    dir.write("Keys.ini", "Fire a\nFire b\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_key_settings(), nullptr);
    // The one stderr line holds the program prefix, the file name, the reader's reason and the
    // consequence, and nothing else.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "korvessa: Keys.ini: line 2: Fire is given twice (and on line 1); every key keeps "
              "its own meaning\n");
}

TEST(KeySettingsFile, ADirectoryForAFileIsMissing) {
    TempDir dir;
    // A directory named Keys.ini is treated like no file: no table and no message.
    dir.write("Keys.ini/x", "Fire a\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_key_settings(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(KeySettingsFile, AFileOverItsLimitIsNotReadAndSaysSoOnce) {
    TempDir dir;
    // A good first line, then padding past the limit: nothing of it may be taken.
    dir.write("Keys.ini", "Fire a\n" + std::string(kKeySettingsMaxBytes, '#'));
    // The file is seven bytes longer than the limit, so it is refused whole and its valid first
    // line is dropped too.
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_key_settings(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "korvessa: Keys.ini: larger than " + std::to_string(kKeySettingsMaxBytes) +
                  " bytes; every key keeps its own meaning\n");
}

TEST(KeySettingsFile, APipeForAFileIsMissingAndNeverWaitedOn) {
    TempDir dir;
    // A pipe with no writer: opening it to read would wait for ever.
    ASSERT_EQ(mkfifo((dir.path() + "/Keys.ini").c_str(), 0600), 0);
    // Opening a FIFO for reading blocks until a writer appears, so this test hangs unless the
    // loader skips anything that is not a regular file.
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_key_settings(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
