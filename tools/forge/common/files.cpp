/*
 * Filesystem and byte-packing helpers. write_file creates the parent directories through make_dirs
 * before opening the file, and write_text wraps write_file. The put_ functions append to a
 * caller's byte vector in little-endian order.
 */
#include "common/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace forge {

bool make_dirs(const std::string& dir) {
    if (dir.empty()) {
        return true;
    }
    std::string partial;
    size_t pos = 0;
    // The search starts one past pos, so each pass creates one more path prefix. A leading '/' is
    // kept in the first prefix: "/a/b" gives "/a", then "/a/b".
    while (pos != std::string::npos) {
        pos = dir.find('/', pos + 1);
        partial = dir.substr(0, pos);
        if (partial.empty()) {
            continue;
        }
        // A directory that already exists counts as success, so calling this again, or with a
        // shared parent, still works.
        if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "forge: cannot create %s: %s\n", partial.c_str(),
                         std::strerror(errno));
            return false;
        }
    }
    return true;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && !make_dirs(path.substr(0, slash))) {
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "forge: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    // fwrite is skipped for empty data. An empty vector still produces an empty file.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose always runs, and a failed close also marks the write as failed.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        std::fprintf(stderr, "forge: short write to %s\n", path.c_str());
    }
    return ok;
}

bool write_text(const std::string& path, const std::string& text) {
    return write_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void put_u8(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
}

void put_u16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    // The low half goes first, so 0x12345678 becomes bytes 78 56 34 12.
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}

void put_bytes(std::vector<uint8_t>& out, const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + n);
}

// Longer strings are cut to n bytes, and a string of n bytes or more gets no pad byte at all.
void put_fixed_string(std::vector<uint8_t>& out, const std::string& s, size_t n, uint8_t pad) {
    for (size_t i = 0; i < n; ++i) {
        out.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : pad);
    }
}

} // namespace forge
