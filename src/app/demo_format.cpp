/*
 * Writes and parses a little-endian binary demo format. It has a fixed header that begins with the
 * 8-byte magic, then a stream of tagged records: key snapshots, key-down and quit events, seed and
 * clock tick runs, and an end marker carrying the frame count and a 64-bit final state. Each put_
 * function writes one record into the caller's buffer and returns its byte count. parse_demo reads
 * the stream back through the bounded Reader and groups events and runs into frames, each closed
 * by a key snapshot record. load_demo reads a whole file, up to a size cap, and then parses it.
 */
#include "app/demo_format.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Eight bytes with no terminating NUL, so they are only ever compared or copied as exactly 8
// bytes.
constexpr char kMagic[8] = {'K', 'O', 'R', 'V', 'D', 'E', 'M', 'O'};

// Little-endian, low byte first: 0x1234 is written as 34 12.
void put16(uint8_t* out, uint16_t v) {
    out[0] = static_cast<uint8_t>(v);
    out[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

void put64(uint8_t* out, uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        out[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// Unsigned LEB128: seven bits per byte, lowest group first, and the high bit marks that more bytes
// follow. For example, 300 is written as 0xAC 0x02 and the function returns 2. A 32-bit value
// needs at most 5 bytes of room.
size_t put_varint(uint8_t* out, uint32_t v) {
    size_t n = 0;
    while (v >= 0x80) {
        out[n++] = static_cast<uint8_t>(v | 0x80);
        v >>= 7;
    }
    out[n++] = static_cast<uint8_t>(v);
    return n;
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// vsnprintf truncates the text to 255 characters and still NUL-terminates it within the 256-byte
// buffer.
std::string format(const char* fmt, ...) {
    char buf[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

// Reads the item stream with every read bounded by the end of the data. A failed read leaves
// `ok` false and the parser reports the item as cut short.
class Reader {
  public:
    // Reader does not copy the data, so the buffer must outlive it.
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t pos() const { return pos_; }
    bool at_end() const { return pos_ >= size_; }
    size_t left() const { return size_ - pos_; }
    bool ok() const { return ok_; }

    uint8_t u8() { return need(1) ? data_[pos_++] : 0; }
    // After a failed need() the read returns 0 and the position stays at the end, so every later
    // read also fails.
    uint16_t u16() {
        if (!need(2)) {
            return 0;
        }
        uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    // If only the first half fits, the result holds just the low part, so callers check ok()
    // before using any value.
    uint32_t u32() {
        uint32_t lo = u16();
        return lo | (static_cast<uint32_t>(u16()) << 16);
    }
    uint64_t u64() {
        uint64_t lo = u32();
        return lo | (static_cast<uint64_t>(u32()) << 32);
    }
    // An unsigned LEB128 number of at most 5 bytes that fits 32 bits; false if it is malformed.
    bool varint(uint32_t* out) {
        // The value is accumulated in 64 bits so that the fifth group, shifted by 28, can be seen
        // to exceed 32 bits. A syntax failure returns false without clearing ok_; only running out
        // of data does that. This lets parse_demo tell a truncated file from a bad number.
        uint64_t v = 0;
        for (int i = 0; i < 5; ++i) {
            if (!need(1)) {
                return false;
            }
            uint8_t b = data_[pos_++];
            v |= static_cast<uint64_t>(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) {
                if (v > 0xffffffffull) {
                    return false;
                }
                *out = static_cast<uint32_t>(v);
                return true;
            }
        }
        return false;
    }

  private:
    // pos_ never passes size_, because it only advances after this check, so the subtraction
    // cannot wrap.
    bool need(size_t n) {
        if (size_ - pos_ < n) {
            ok_ = false;
            pos_ = size_;
            return false;
        }
        return true;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Maps signed values to unsigned so that small magnitudes stay small: 0→0, -1→1, 1→2, -2→3. It
// relies on >> of a negative value copying the sign bit.
uint32_t zigzag(int32_t v) {
    return (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31);
}

// Inverse of zigzag: 3 becomes 1 ^ 0xFFFFFFFF, which is -2.
int32_t unzigzag(uint32_t v) {
    return static_cast<int32_t>((v >> 1) ^ (0u - (v & 1)));
}

} // namespace

// Layout by offset: magic at 0, version at 8, header size at 10, width at 12, height at 14,
// cur_res at 16, flags at 18, settings at 20, and four zero bytes at 28. parse_demo requires the
// stored size field to equal kDemoHeaderSize.
size_t put_demo_header(const DemoHeader& h, uint8_t* out) {
    std::memcpy(out, kMagic, 8);
    put16(out + 8, kDemoVersion);
    put16(out + 10, static_cast<uint16_t>(kDemoHeaderSize));
    put16(out + 12, h.width);
    put16(out + 14, h.height);
    put16(out + 16, static_cast<uint16_t>(h.cur_res));
    put16(out + 18, h.flags);
    put64(out + 20, h.settings);
    put32(out + 28, 0);
    return kDemoHeaderSize;
}

// Extra keys are silently dropped at kDemoKeyLimit. parse_demo rejects any key at or above the
// limit or not strictly increasing, so the caller must pass sorted, distinct codes.
size_t put_demo_keys(const uint16_t* keys, size_t count, uint8_t* out) {
    if (count > kDemoKeyLimit) {
        count = kDemoKeyLimit;
    }
    out[0] = kTagKeys;
    put16(out + 1, static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        put16(out + 3 + 2 * i, keys[i]);
    }
    return 3 + 2 * count;
}

size_t put_demo_same_keys(uint8_t* out) {
    out[0] = kTagSameKeys;
    return 1;
}

// Any tag other than key-down is written as a one-byte quit record.
size_t put_demo_event(const DemoEvent& e, uint8_t* out) {
    if (e.tag != kTagKeyDown) {
        out[0] = kTagQuit;
        return 1;
    }
    out[0] = kTagKeyDown;
    put16(out + 1, e.sym);
    put16(out + 3, e.mod);
    put16(out + 5, e.unicode);
    return 7;
}

// value - previous wraps modulo 2^32 before being read as signed. For example, previous 10 and
// value 7 give -3, which zigzags to 5 and takes one byte. previous must be the last value written
// for the same tag, because parse_demo sums each tag's deltas starting from 0.
size_t put_demo_run(uint8_t tag, uint32_t previous, uint32_t value, uint32_t count, uint8_t* out) {
    out[0] = tag;
    size_t n = 1 + put_varint(out + 1, zigzag(static_cast<int32_t>(value - previous)));
    return n + put_varint(out + n, count);
}

// frames must equal the number of key snapshot records written before this one, or parse_demo
// rejects the file.
size_t put_demo_end(uint32_t frames, uint64_t final_state, uint8_t* out) {
    out[0] = kTagEnd;
    put32(out + 1, frames);
    put64(out + 5, final_state);
    return 13;
}

// On failure, *error is set and *demo keeps whatever had been parsed before the fault.
bool parse_demo(const uint8_t* data, size_t size, Demo* demo, std::string* error) {
    *demo = Demo();
    if (size == 0) {
        *error = "empty file, not a demo";
        return false;
    }
    if (size < 8 || std::memcmp(data, kMagic, 8) != 0) {
        *error = "not a demo (no KORVDEMO header)";
        return false;
    }
    Reader r(data, size);
    // Skipping the magic through the Reader keeps its position in step with the header offsets.
    for (int i = 0; i < 8; ++i) {
        r.u8();
    }
    uint16_t version = r.u16();
    if (!r.ok()) {
        *error = "demo cut short in its header";
        return false;
    }
    // The version is checked before the rest of the header is read, so a file in another format is
    // not interpreted with this layout.
    if (version != kDemoVersion) {
        *error = format("demo format %u, this build reads %u", version, kDemoVersion);
        return false;
    }
    uint16_t header_size = r.u16();
    DemoHeader& h = demo->header;
    h.width = r.u16();
    h.height = r.u16();
    h.cur_res = static_cast<int16_t>(r.u16());
    h.flags = r.u16();
    h.settings = r.u64();
    // The four reserved bytes are read only so that the stream starts right after them.
    r.u32();
    if (!r.ok()) {
        *error = "demo cut short in its header";
        return false;
    }
    if (header_size != kDemoHeaderSize) {
        *error =
            format("bad demo header (size %u, this build's is %zu)", header_size, kDemoHeaderSize);
        return false;
    }
    if (h.width == 0 || h.height == 0 || h.cur_res < 0 || h.cur_res > 5) {
        *error =
            format("bad demo header (display %ux%u, cur_res %d)", h.width, h.height, h.cur_res);
        return false;
    }
    if (h.flags & ~kDemoKnownFlags) {
        *error = format("bad demo header (unknown flags 0x%x)", h.flags);
        return false;
    }

    // seed_prev and clock_prev are the running sums of each kind of run. last_keys_* holds the
    // most recent snapshot's range for kTagSameKeys.
    const bool synthetic = h.flags & kDemoSyntheticTicks;
    uint32_t seed_prev = 0, clock_prev = 0;
    DemoFrame frame;
    uint32_t last_keys_begin = 0, last_keys_end = 0;
    for (;;) {
        const size_t at = r.pos();
        const uint32_t frame_no = static_cast<uint32_t>(demo->frames.size()); // counted from 0
        if (r.at_end()) {
            *error = format("demo cut short in frame %u (no end marker)", frame_no + 1);
            return false;
        }
        const uint8_t tag = r.u8();
        // Reports the offset of the record's tag byte, not the point where the data ran out.
        auto cut_short = [&] {
            *error = format("demo cut short in frame %u (byte %zu)", frame_no + 1, at);
            return false;
        };
        switch (tag) {
        case kTagKeys: {
            uint16_t n = r.u16();
            // Checking the remaining length first makes a truncated snapshot report as cut short
            // rather than as bad. 2u*n cannot overflow for a 16-bit n.
            if (!r.ok() || r.left() < 2u * n) {
                return cut_short();
            }
            if (n > kDemoKeyLimit) {
                *error = format("bad key snapshot at byte %zu (frame %u)", at, frame_no + 1);
                return false;
            }
            frame.keys_begin = static_cast<uint32_t>(demo->keys.size());
            // Starting at -1 admits key 0, and the strict comparison rejects duplicates.
            int previous = -1;
            for (uint16_t i = 0; i < n; ++i) {
                uint16_t key = r.u16();
                if (key >= kDemoKeyLimit || static_cast<int>(key) <= previous) {
                    *error = format("bad key snapshot at byte %zu (frame %u)", at, frame_no + 1);
                    return false;
                }
                previous = key;
                demo->keys.push_back(key);
            }
            frame.keys_end = static_cast<uint32_t>(demo->keys.size());
            last_keys_begin = frame.keys_begin;
            last_keys_end = frame.keys_end;
            break;
        }
        // Before any snapshot, this gives the empty range 0..0.
        case kTagSameKeys:
            frame.keys_begin = last_keys_begin;
            frame.keys_end = last_keys_end;
            break;
        // Events and runs use continue so they join the open frame. Only key snapshots reach the
        // frame close below the switch.
        case kTagQuit:
            demo->events.push_back(DemoEvent{});
            continue;
        case kTagKeyDown: {
            DemoEvent e;
            e.tag = kTagKeyDown;
            e.sym = r.u16();
            e.mod = r.u16();
            e.unicode = r.u16();
            if (!r.ok()) {
                return cut_short();
            }
            demo->events.push_back(e);
            continue;
        }
        case kTagSeedRun:
        case kTagClockRun: {
            uint32_t delta = 0, count = 0;
            bool good = r.varint(&delta) && r.varint(&count);
            if (!r.ok()) {
                return cut_short();
            }
            // A zero count is accepted only when the header sets kDemoSyntheticTicks.
            if (!good || (count == 0 && !synthetic)) {
                *error = format("bad tick run at byte %zu (frame %u)", at, frame_no + 1);
                return false;
            }
            uint32_t& prev = tag == kTagSeedRun ? seed_prev : clock_prev;
            // Wrapping addition undoes the writer's wrapping difference: prev 10 plus delta 5,
            // which unzigzags to -3, gives 7.
            prev += static_cast<uint32_t>(unzigzag(delta));
            (tag == kTagSeedRun ? demo->seed_runs : demo->clock_runs).push_back({prev, count});
            continue;
        }
        // The end marker closes one last frame with no keys that holds the trailing events and
        // runs. frames therefore ends up with frame_no + 1 entries, while frame_count is frame_no.
        case kTagEnd: {
            uint32_t frames = r.u32();
            uint64_t state = r.u64();
            if (!r.ok()) {
                return cut_short();
            }
            if (frames != frame_no) {
                *error = format("end marker counts %u frames, the file holds %u", frames, frame_no);
                return false;
            }
            // Trailing bytes after a complete end marker make the whole file fail.
            if (!r.at_end()) {
                *error = format("%zu bytes after the end marker", r.left());
                return false;
            }
            frame.events_end = static_cast<uint32_t>(demo->events.size());
            frame.seed_end = static_cast<uint32_t>(demo->seed_runs.size());
            frame.clock_end = static_cast<uint32_t>(demo->clock_runs.size());
            frame.keys_begin = frame.keys_end = 0;
            demo->frames.push_back(frame);
            demo->frame_count = frames;
            demo->final_state = state;
            return true;
        }
        default:
            *error = format("bad record 0x%02x at byte %zu (frame %u)", tag, at, frame_no + 1);
            return false;
        }
        // A key snapshot closes the frame.
        frame.events_end = static_cast<uint32_t>(demo->events.size());
        frame.seed_end = static_cast<uint32_t>(demo->seed_runs.size());
        frame.clock_end = static_cast<uint32_t>(demo->clock_runs.size());
        demo->frames.push_back(frame);
        if (demo->frames.size() > 0xfffffff0u) {
            *error = "too many frames";
            return false;
        }
        // The new frame starts its seed and clock ranges where the closed frame ended; its key
        // range is left at DemoFrame's defaults.
        DemoFrame next;
        next.seed_begin = frame.seed_end;
        next.clock_begin = frame.clock_end;
        frame = next;
    }
}

bool load_demo(const char* path, Demo* demo, std::string* error) {
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        *error = format("cannot open: %s", std::strerror(errno));
        return false;
    }
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    size_t n;
    // Cleared so that a value left by earlier calls is not reported as the read error.
    errno = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        // The check comes before the append, so data never exceeds kDemoMaxFileSize; a file of
        // exactly that size is accepted.
        if (data.size() + n > kDemoMaxFileSize) {
            std::fclose(f);
            *error = format("larger than a demo may be (%zu bytes at most)", kDemoMaxFileSize);
            return false;
        }
        data.insert(data.end(), chunk, chunk + n);
    }
    bool failed = std::ferror(f);
    // Saved before fclose, which may overwrite errno.
    int err = errno;
    std::fclose(f);
    if (failed) {
        *error = format("cannot read: %s", std::strerror(err));
        return false;
    }
    return parse_demo(data.data(), data.size(), demo, error);
}
