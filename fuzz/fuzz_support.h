// Shared set-up of the fuzz targets: a headless display to convert pictures for, a private
// working directory the inputs are written into, and the framing that packs several files into
// one fuzz input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// Several files travel in one input, separated by this marker; a corpus maker joins real files
// the same way (fuzz/make_corpus.sh).
constexpr char kPartMarker[] = "\n@KVPART@\n";
constexpr size_t kPartMarkerSize = sizeof(kPartMarker) - 1;

// The input cut at every marker. An input without a marker is one part.
std::vector<std::string> split_parts(const uint8_t* data, size_t size);

// Once per process: dummy SDL drivers, a 64 x 64 x 32 display on `screen`, standard output
// silenced (the loaders' messages are expected), and a fresh private working directory.
void set_up_once();

// Empties the working directory, so files of an earlier input never leak into this one.
void clear_work_dir();

// Writes `content` to `path` below the working directory, making parent directories.
void write_file(const std::string& path, const std::string& content);

} // namespace fuzz
