/*
 * Loads a settings file whole into memory and serves its bytes as a read-only FILE stream, so the
 * token readers that follow never touch the disk. SettingsFile's constructor records whether the
 * file is open, missing, too large or unreadable. read_settings_word, read_settings_int and
 * read_settings_entry then pull white-space separated tokens from that stream, in the order the
 * caller asks for them.
 */
#include "game/settings_file.h"

#include "platform/paths.h"
#include "platform/whole_file.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>

// When open_file fails, the status stays kMissing and the problem stays empty, so report says
// nothing for a missing file.
SettingsFile::SettingsFile(const char* name, size_t limit) : name_(name ? name : "") {
    FILE* f = open_file(name, "rb");
    if (!f) {
        return; // kMissing
    }
    const WholeFile read = read_whole_file(fileno(f), limit, &bytes_);
    // errno is saved before fclose, which may change it, so the read's own error is the one
    // reported.
    const int err = errno;
    std::fclose(f);
    if (read == WholeFile::kTooLarge) {
        status_ = kTooLarge;
        problem_ = "larger than " + std::to_string(limit) + " bytes";
        bytes_.clear();
        return;
    }
    if (read == WholeFile::kRead) {
        // An empty file is an empty stream; fmemopen wants room for at least one byte.
        if (bytes_.empty()) {
            bytes_.reserve(1);
        }
        // The stream reads straight out of `bytes_`, which must therefore stay unchanged for as
        // long as `stream_` is open.
        stream_ = ::fmemopen(bytes_.data(), bytes_.size(), "r");
    }
    // This covers a failed read, reported with the saved errno, and a failed fmemopen, reported
    // with the errno it left.
    if (!stream_) {
        status_ = kUnreadable;
        problem_ =
            std::string("cannot read: ") + std::strerror(read == WholeFile::kRead ? errno : err);
        bytes_.clear();
        return;
    }
    status_ = kOpen;
}

SettingsFile::~SettingsFile() {
    if (stream_) {
        std::fclose(stream_);
    }
}

bool SettingsFile::report(const char* consequence) const {
    if (problem_.empty()) {
        return false;
    }
    std::fprintf(stderr, "korvessa: %s: %s; %s\n", name_.c_str(), problem_.c_str(), consequence);
    return true;
}

namespace {

// Consumes white space and returns the first other character, already taken from the stream, or
// EOF.
int skip_space(FILE* f) {
    int c;
    do {
        c = std::fgetc(f);
    } while (c != EOF && std::isspace(c));
    return c;
}

} // namespace

bool read_settings_word(FILE* f, char* out, size_t size) {
    int c = skip_space(f);
    if (c == EOF) {
        return false;
    }
    size_t n = 0;
    while (c != EOF && !std::isspace(c)) {
        if (out && n + 1 < size) {
            out[n++] = static_cast<char>(c);
        }
        c = std::fgetc(f);
    }
    if (out && size > 0) {
        out[n] = '\0';
    }
    if (c != EOF) {
        // Puts back the white space that ended the word, so the next read starts right after the
        // word.
        std::ungetc(c, f);
    }
    return true;
}

// A sign is consumed before the digit check, so "+" alone or "-x" fails with the sign already
// gone. "99999999999" stops growing once past INT_MAX and ends as INT_MAX; its negative becomes
// INT_MIN.
bool read_settings_int(FILE* f, int& out) {
    int c = skip_space(f);
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = std::fgetc(f);
    }
    if (c == EOF || !std::isdigit(c)) {
        return false;
    }
    long long value = 0;
    while (c != EOF && std::isdigit(c)) {
        // Past INT_MAX the value only needs to stay there; the digits are still consumed so the
        // next token starts where it should.
        if (value <= INT_MAX) {
            value = value * 10 + (c - '0');
        }
        c = std::fgetc(f);
    }
    if (c != EOF) {
        std::ungetc(c, f);
    }
    if (negative) {
        value = -value;
    }
    out = static_cast<int>(value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : value));
    return true;
}

// Fails when the file ends among the label words or when no number follows them.
bool read_settings_entry(FILE* f, int words, int& value) {
    for (int i = 0; i < words; ++i) {
        if (!read_settings_word(f)) {
            return false;
        }
    }
    return read_settings_int(f, value);
}
