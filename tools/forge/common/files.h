// Small file helpers shared by the forge's parts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace forge {

// Creates `dir` and every missing parent. Returns false on failure.
bool make_dirs(const std::string& dir);

// Writes `bytes` to `path`, creating the parent directories. Returns false on failure.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes);
bool write_text(const std::string& path, const std::string& text);

// Little-endian appenders for the binary formats the forge writes.
void put_u8(std::vector<uint8_t>& out, uint32_t v);
void put_u16(std::vector<uint8_t>& out, uint32_t v);
void put_u32(std::vector<uint8_t>& out, uint32_t v);
void put_bytes(std::vector<uint8_t>& out, const void* data, size_t n);
// Writes `s` into exactly `n` bytes, padded with `pad`.
void put_fixed_string(std::vector<uint8_t>& out, const std::string& s, size_t n, uint8_t pad = 0);

} // namespace forge
