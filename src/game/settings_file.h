// The game's settings files ("Options.ini", "speed.ini", "Hud Collision.ini", "Framework.ini",
// an enemy's "stats.ini") are streams of white-space separated tokens read in a fixed order:
// label words, which only document the file for its reader and are skipped, and decimal numbers.
// How the tokens are spread over lines does not matter.
//
// Each file is read whole into memory before it is parsed, and each has a size limit of its own,
// documented with its reader; a few KiB is far above any real one. A file over its limit is not
// read at all: the game treats it as it treats a broken file of that kind, after one line on
// standard error.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// A settings file from the working directory (platform/paths.h), read whole, at most `limit`
// bytes, and offered to the readers below as a stream.
class SettingsFile {
  public:
    enum Status {
        kOpen,       // stream() reads the file's text
        kMissing,    // there is no such file (or it is a directory, a pipe or a device)
        kTooLarge,   // more than the limit: nothing of it was read
        kUnreadable, // a read failed
    };

    SettingsFile(const char* name, size_t limit);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    Status status() const { return status_; }
    // The text, for read_settings_word and the others; null unless status() is kOpen.
    FILE* stream() const { return stream_; }
    // The file's bytes (empty unless status() is kOpen).
    const std::vector<unsigned char>& bytes() const { return bytes_; }
    // What is wrong with a file that is there, for its one line: "larger than N bytes" or
    // "cannot read: reason"; empty for an open or a missing file.
    const std::string& problem() const { return problem_; }
    // The one line for a file that is there but over its limit or unreadable, on standard error:
    // "korvessa: NAME: PROBLEM; CONSEQUENCE". True when it said something.
    bool report(const char* consequence) const;

  private:
    std::string name_;
    Status status_ = kMissing;
    std::vector<unsigned char> bytes_;
    FILE* stream_ = nullptr;
    std::string problem_;
};

// Reads the next word (a run of characters other than white space). Its first `size` - 1
// characters are kept in `out` when `out` is given; a word of any length is consumed whole, so
// the number after it is still found. False at the end of the file.
bool read_settings_word(FILE* f, char* out = nullptr, size_t size = 0);

// Reads a decimal integer with an optional sign after white space, the way "%d" does: the digits
// it begins with count, and whatever follows them is left for the next read. Values beyond the
// range of int saturate instead of wrapping. False (nothing stored) at the end of the file or
// when the next token does not begin with a number.
bool read_settings_int(FILE* f, int& out);

// `words` label words, then a number: one entry of a labelled settings file.
bool read_settings_entry(FILE* f, int words, int& value);
