// A whole file read into memory, up to a limit: the one way the game reads a file it takes in at
// once (a demo, a song or a sound, a settings file).
#pragma once

#include <cstddef>
#include <vector>

enum class WholeFile {
    kRead,     // `bytes` holds the file
    kTooLarge, // more than the limit
    kFailed,   // a read failed; errno says why
};

// Reads everything `fd` holds from where it stands, at most `limit` bytes, into `bytes` (which
// it empties first). A regular file larger than the limit is refused by its size before anything
// is read, and otherwise the buffer is reserved once from that size; a file that grows while it
// is read is still cut off just past the limit. A pipe or a device is read until its end, or
// until more than `limit` bytes have come. Waiting for a pipe's writer hears the termination
// signals: one that comes meanwhile ends the program there (platform/signals.h). `fd` stays open.
WholeFile read_whole_file(int fd, size_t limit, std::vector<unsigned char>* bytes);
