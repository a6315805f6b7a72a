// "Gamepad.ini": the pad's mapping read with the settings files' reader; a missing or broken file
// means the default mapping, whole.
#include "game/pad_settings.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using test_support::TempDir;

namespace {

// Compares the stick axes, the dead zone, the full push and both keys of every one of the
// kPadButtons buttons, stopping at the first difference; the tests use it to show a mapping is the
// default one as a whole.
bool same(const PadMapping& a, const PadMapping& b) {
    if (a.axis_x != b.axis_x || a.axis_y != b.axis_y || a.dead_zone != b.dead_zone ||
        a.full_push != b.full_push) {
        return false;
    }
    for (int i = 0; i < kPadButtons; ++i) {
        if (a.buttons[i].menu != b.buttons[i].menu || a.buttons[i].flight != b.buttons[i].flight) {
            return false;
        }
    }
    return true;
}

// What one read gives back: ok is read_pad_settings' result, mapping is what it filled in and why
// is the reason it gave.
struct Read {
    bool ok;
    PadMapping mapping;
    std::string why;
};

// Hands the reader a real FILE* holding exactly the text, using an anonymous temporary file that
// fclose removes. The rewind is needed because after fwrite the position is at the end, where the
// reader would find nothing.
Read read_text(const std::string& text) {
    FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    Read r;
    r.ok = read_pad_settings(f, &r.mapping, &r.why);
    std::fclose(f);
    return r;
}

// A complete stick block of four lines; the NoFullPush case below shows that leaving out any of
// them fails the whole file.
const std::string kStick = "Stick across axis 2\nStick down axis 5\nDead zone 4000\nFull push "
                           "25000\n";

// Key names are matched without regard to case ("ENTER", "leftshift", "Keypad3"), and "none"
// leaves a button with SDLK_UNKNOWN. Buttons 7 and 3 are never named, so they must keep their
// default keys.
TEST(PadSettings, AFileChangesTheStickAndTheButtonsItNamesAndKeepsTheRest) {
    const Read r = read_text(kStick + "Button 1 menu ENTER flight leftshift\n"
                                      "Button 9 menu none flight Keypad3\n"
                                      "Button 0 menu none flight none\n");
    ASSERT_TRUE(r.ok) << r.why;
    EXPECT_EQ(r.mapping.axis_x, 2);
    EXPECT_EQ(r.mapping.axis_y, 5);
    EXPECT_EQ(r.mapping.dead_zone, 4000);
    EXPECT_EQ(r.mapping.full_push, 25000);
    EXPECT_EQ(r.mapping.buttons[1].menu, SDLK_RETURN);
    EXPECT_EQ(r.mapping.buttons[1].flight, SDLK_LSHIFT);
    EXPECT_EQ(r.mapping.buttons[9].menu, SDLK_UNKNOWN);
    EXPECT_EQ(r.mapping.buttons[9].flight, SDLK_KP3);
    EXPECT_EQ(r.mapping.buttons[0].flight, SDLK_UNKNOWN);
    // Not named: as by default.
    const PadMapping d = default_pad_mapping();
    EXPECT_EQ(r.mapping.buttons[7].menu, d.buttons[7].menu);
    EXPECT_EQ(r.mapping.buttons[7].flight, d.buttons[7].flight);
    EXPECT_EQ(r.mapping.buttons[3].flight, d.buttons[3].flight);
}

// The label words are arbitrary and there are no line breaks, yet the text reads, so it is the
// numbers in their order that count. The values are the largest accepted: axis 7, dead zone 32766
// (32767 fails below), full push 32768 (32769 fails) and button 15.
TEST(PadSettings, TheLastButtonAndTheFarthestValuesAreTaken) {
    const Read r = read_text("a b c 7 a b c 0 a b 32766 a b 32768 Button 15 menu F1 flight F2");
    ASSERT_TRUE(r.ok) << r.why;
    EXPECT_EQ(r.mapping.axis_x, 7);
    EXPECT_EQ(r.mapping.dead_zone, 32766);
    EXPECT_EQ(r.mapping.full_push, 32768);
    EXPECT_EQ(r.mapping.buttons[15].menu, SDLK_F1);
    EXPECT_EQ(r.mapping.buttons[15].flight, SDLK_F2);
}

// One file that must fail: name becomes the test's name, text is the file, and why must appear
// somewhere in the reason.
struct Broken {
    const char* name;
    std::string text;
    const char* why; // part of the reason given
};

// Lets gtest print a failing case by its name rather than as the raw bytes of the struct.
void PrintTo(const Broken& c, std::ostream* os) {
    *os << c.name;
}

class BrokenPadSettings : public ::testing::TestWithParam<Broken> {};

// Each broken file must give false, a reason containing the expected words and the untouched
// default mapping.
TEST_P(BrokenPadSettings, MeanTheDefaultMappingWhole) {
    const Read r = read_text(GetParam().text);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.why.find(GetParam().why), std::string::npos) << r.why;
    // Nothing of the file is kept, not even what came before the fault.
    EXPECT_TRUE(same(r.mapping, default_pad_mapping()));
}

// A valid stick block, so that each Button case below fails only because of its own Button line.
const std::string kFine = "Stick across axis 2\nStick down axis 3\nDead zone 100\nFull push 200\n";

// A word where a number belongs reads as "not all there", just like a missing line. Escape is
// refused in either column and in any case, and F11 is treated as an unknown key. TooLarge goes
// past kPadSettingsMaxBytes by the size of kFine. The test names come from the name field, so each
// must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenPadSettings,
    ::testing::Values(
        Broken{"Empty", "", "not all there"},
        Broken{"NoFullPush", "Stick across axis 2\nStick down axis 3\nDead zone 100\n",
               "not all there"},
        Broken{"AWordForANumber", "Stick across axis left\n", "not all there"},
        Broken{"AxisPastTheLast",
               "Stick across axis 8\nStick down axis 1\nDead zone 1\nFull "
               "push 2\n",
               "axes are 0 to 7"},
        Broken{"NegativeAxis", "a b c 0 a b c -1 a b 1 a b 2", "axes are 0 to 7"},
        Broken{"DeadZoneTooLarge", "a b c 0 a b c 1 a b 32767 a b 32768", "dead zone"},
        Broken{"FullPushNotAboveTheDeadZone", "a b c 0 a b c 1 a b 9000 a b 9000", "full push"},
        Broken{"FullPushPastNever", "a b c 0 a b c 1 a b 10 a b 32769", "full push"},
        Broken{"Escape", kFine + "Button 6 menu none flight Escape\n", "no pad button may be"},
        Broken{"EscapeInTheMenu", kFine + "Button 6 menu escape flight none\n",
               "no pad button may be"},
        Broken{"FullScreenKey", kFine + "Button 6 menu F11 flight none\n",
               "no key is called \"F11\""},
        Broken{"UnknownKey", kFine + "Button 2 menu none flight Jump\n",
               "no key is called \"Jump\""},
        Broken{"ButtonPastTheLast", kFine + "Button 16 menu none flight 1\n",
               "buttons are 0 to 15"},
        Broken{"NegativeButton", kFine + "Button -1 menu none flight 1\n", "buttons are 0 to 15"},
        Broken{"ButtonTwice", kFine + "Button 4 menu none flight 1\nButton 4 menu none flight 2\n",
               "button 4 is given twice"},
        Broken{"CutShort", kFine + "Button 4 menu none flight\n", "button 4 has no flight key"},
        Broken{"NoNumber", kFine + "Button menu none flight 2\n", "without its button's number"},
        Broken{"TooLarge", kFine + std::string(kPadSettingsMaxBytes, ' '), "larger than"}),
    [](const ::testing::TestParamInfo<Broken>& info) { return std::string(info.param.name); });

// No Gamepad.ini is written in dir, so the load finds no file and must stay silent on stderr while
// returning the default mapping.
TEST(PadSettingsFile, MissingIsTheDefaultMappingWithoutAWord) {
    TempDir dir;
    testing::internal::CaptureStderr();
    const PadMapping m = load_pad_settings();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(same(m, default_pad_mapping()));
}

// The file is written as "gamepad.INI", but the message still names it Gamepad.ini. It gives
// exactly one stderr line: the program prefix, the file, the button, the reason and the fallback.
TEST(PadSettingsFile, BrokenIsTheDefaultMappingAfterOneLine) {
    TempDir dir;
    dir.write("gamepad.INI", kFine + "Button 3 menu none flight Escape\n");
    testing::internal::CaptureStderr();
    const PadMapping m = load_pad_settings();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "korvessa: Gamepad.ini: button 3: no pad button may be Escape (quit through the "
              "menu); the pad keeps its default mapping\n");
    EXPECT_TRUE(same(m, default_pad_mapping()));
}

// axis_y 3 and full push 200 come from kFine, so seeing them proves the upper-case name was found
// and read.
TEST(PadSettingsFile, IsFoundWhateverItsLetterCase) {
    TempDir dir;
    dir.write("GAMEPAD.ini", kFine);
    const PadMapping m = load_pad_settings();
    EXPECT_EQ(m.axis_y, 3);
    EXPECT_EQ(m.full_push, 200);
}

// The README shows the default mapping as a file, and then one for another kind of pad: the first
// must read as the default mapping, and every one must read.
TEST(PadSettingsFile, TheReadmesFilesReadAndTheFirstIsTheDefaultMapping) {
    // The README is read from the source tree, not from the build.
    std::ifstream in(std::string(KORVESSA_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(in) << "README.md";
    std::vector<std::string> files;
    std::string line;
    bool inside = false;
    // A line starting with four spaces and "Stick across axis" opens a new file. The lines that
    // follow belong to it while they start with four spaces, and the first line that does not ends
    // it. The indentation is kept, so the reader must accept it.
    while (std::getline(in, line)) {
        if (line.rfind("    Stick across axis", 0) == 0) {
            inside = true;
            files.emplace_back();
        } else if (inside && line.rfind("    ", 0) != 0) {
            inside = false;
        }
        if (inside) {
            files.back() += line + "\n";
        }
    }
    // Exactly two such indented files are expected.
    ASSERT_EQ(files.size(), 2u) << "the README's Gamepad.ini files";
    for (const std::string& file : files) {
        const Read r = read_text(file);
        EXPECT_TRUE(r.ok) << r.why << "\n" << file;
    }
    const Read first = read_text(files[0]);
    EXPECT_TRUE(same(first.mapping, default_pad_mapping())) << files[0];
    // It names every button the default mapping uses.
    const PadMapping d = default_pad_mapping();
    // same() alone cannot show that the README names every bound button, because an omitted button
    // keeps its default anyway. So every button the default binds to a key must appear as "Button
    // i " in the first file.
    for (int i = 0; i < kPadButtons; ++i) {
        if (d.buttons[i].menu != SDLK_UNKNOWN || d.buttons[i].flight != SDLK_UNKNOWN) {
            EXPECT_NE(files[0].find("Button " + std::to_string(i) + " "), std::string::npos) << i;
        }
    }
}

// Every key used by the default mapping has a name. Escape has none, which matches its refusal in
// a file, and LSHIFT is written "LeftShift".
TEST(PadKeyNames, NameEveryKeyOfTheDefaultMapping) {
    const PadMapping d = default_pad_mapping();
    for (const PadBinding& b : d.buttons) {
        EXPECT_NE(pad_key_name(b.menu), nullptr) << b.menu;
        EXPECT_NE(pad_key_name(b.flight), nullptr) << b.flight;
    }
    EXPECT_EQ(pad_key_name(SDLK_ESCAPE), nullptr);
    EXPECT_STREQ(pad_key_name(SDLK_LSHIFT), "LeftShift");
}

} // namespace
