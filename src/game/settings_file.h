// The game's settings files ("Options.ini", "speed.ini", "Hud Collision.ini", "Framework.ini",
// an enemy's "stats.ini") are streams of white-space separated tokens read in a fixed order:
// label words, which only document the file for its reader and are skipped, and decimal numbers.
// How the tokens are spread over lines does not matter.
#pragma once

#include <cstddef>
#include <cstdio>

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
