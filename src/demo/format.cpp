/*
 * Writes and reads the demo byte layout: small little-endian put helpers and a varint encoder back
 * the put_demo_* encoders, each writing one item into the caller's buffer and returning its
 * length. Reading goes through a bounds-checked Reader. parse_demo checks the header, then calls
 * walk_items twice over the items: once with no demo, to check and count, and once to fill pools
 * reserved from those counts. Between the two walks a cut recording is trimmed to its last key
 * snapshot, and after the second a tail frame is appended. load_demo reads a file whole and hands
 * it to parse_demo.
 */
#include "demo/format.h"

#include "platform/whole_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Not NUL-terminated, so it is always copied and compared with an explicit length of 8.
constexpr char kMagic[8] = {'K', 'O', 'R', 'V', 'D', 'E', 'M', 'O'};

// Low byte first, the order Reader::u16 reassembles.
void put16(uint8_t* out, uint16_t v) {
    out[0] = static_cast<uint8_t>(v);
    out[1] = static_cast<uint8_t>(v >> 8);
}

// Byte i holds bits 8i to 8i+7, so 0x11223344 is written 44 33 22 11.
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

// Seven bits a byte, low bits first, with the high bit set on every byte but the last: 300 (0x12C)
// becomes AC 02. A 32-bit value takes at most 5 bytes, the most Reader::varint accepts.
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
std::string format(const char* fmt, ...) {
    // vsnprintf cuts longer output to 255 characters plus the NUL, and the string is built from
    // that buffer.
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
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t pos() const { return pos_; }
    bool at_end() const { return pos_ >= size_; }
    size_t left() const { return size_ - pos_; }
    bool ok() const { return ok_; }

    uint8_t u8() { return need(1) ? data_[pos_++] : 0; }
    uint16_t u16() {
        if (!need(2)) {
            return 0;
        }
        uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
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
        uint64_t v = 0;
        // Byte i lands at bit 7i, so the fifth byte reaches bit 28 and up to 35 bits gather in the
        // 64-bit v before the range check. Five bytes that all carry the continuation bit fall
        // through to false.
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
    // On a short read the position is parked at the end and ok stays false for good, so every
    // later read also fails, returns 0 and leaves at_end true. A u32 or u64 whose second half runs
    // out still has ok false, which callers check before using the value.
    bool need(size_t n) {
        // Subtracting from size_ cannot overflow the way pos_ + n could; pos_ never passes size_.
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

// Small magnitudes stay small: 0 gives 0, -1 gives 1, 1 gives 2, -2 gives 3. v >> 31 is all ones
// for a negative v and zero otherwise.
uint32_t zigzag(int32_t v) {
    return (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31);
}

// The low bit selects whether the rest is complemented, so 1 gives -1 and 2 gives 1.
int32_t unzigzag(uint32_t v) {
    return static_cast<int32_t>((v >> 1) ^ (0u - (v & 1)));
}

} // namespace

// The version and header size come from this build's constants, not from h, and bytes 28 to 31 are
// zeroed; parse_demo reads the same offsets back field by field.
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

// Counts above kDemoKeyLimit are clamped, so at most kDemoMaxItem bytes are written. The keys go
// out as given; the reader refuses them unless they are strictly ascending and below the limit.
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

// Any tag other than kTagKeyDown is written as a one-byte quit and its fields are dropped; a
// key-down takes 7 bytes.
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

// The difference wraps in 32 bits before zigzag: previous 1000 and value 990 give 0xFFFFFFF6, read
// as -10, zigzag 19, one varint byte. With a count below 128 the item is then 3 bytes. The caller
// keeps previous per stream, matching the reader's running sum.
size_t put_demo_run(uint8_t tag, uint32_t previous, uint32_t value, uint32_t count, uint8_t* out) {
    out[0] = tag;
    size_t n = 1 + put_varint(out + 1, zigzag(static_cast<int32_t>(value - previous)));
    return n + put_varint(out + n, count);
}

// Always 13 bytes. frames must equal the number of key snapshots written, or parse_demo refuses
// the file.
size_t put_demo_end(uint32_t frames, uint64_t final_state, uint8_t* out) {
    out[0] = kTagEnd;
    put32(out + 1, frames);
    put64(out + 5, final_state);
    return 13;
}

// What format.h and docs/demo-format.md say the unpacked pieces take.
static_assert(sizeof(DemoFrame) == 28 && sizeof(DemoEvent) == 8 && sizeof(DemoRun) == 8,
              "the unpacked sizes the documents give");

// Counts 28 bytes a frame, 2 a key and 8 an event or run. parse_demo compares this with its
// per-frame budget before reserving anything.
size_t demo_memory(size_t frames, size_t keys, size_t events, size_t runs) {
    return frames * sizeof(DemoFrame) + keys * sizeof(uint16_t) + events * sizeof(DemoEvent) +
           runs * sizeof(DemoRun);
}

namespace {

// What one walk over the items found.
struct Walk {
    size_t keys = 0, events = 0, seed_runs = 0, clock_runs = 0;
    uint32_t frames = 0;  // key snapshots
    size_t frame_end = 0; // offset just past the last key snapshot (or the header)
    // The counts as they stood at the last key snapshot, which parse_demo keeps in place of the
    // totals for a cut recording.
    size_t keys_at_frame = 0, events_at_frame = 0, seed_at_frame = 0, clock_at_frame = 0;
    bool complete = false; // ended at its end marker
    uint64_t final_state = 0;
};

// Walks the items of `data` after the header. With `demo` null it only checks and counts;
// otherwise it fills the demo's pools, which the first walk has sized. A walk that runs out of
// bytes (no end marker, or an item cut in half) is a cut recording: it stops at its last key
// snapshot. Any other fault fails with its reason.
bool walk_items(const uint8_t* data, size_t size, bool synthetic, Demo* demo, Walk* w,
                std::string* error) {
    // Skips the header, which parse_demo has already read and checked.
    Reader r(data, size);
    for (size_t i = 0; i < kDemoHeaderSize; ++i) {
        r.u8();
    }
    // Running values of the two tick streams; each run's decoded delta is added to its own
    // stream's value only.
    uint32_t seed_prev = 0, clock_prev = 0;
    DemoFrame frame;
    // The range of the latest 'K' snapshot, which 'S' repeats; before any 'K' it is the empty
    // range 0 to 0.
    uint32_t last_keys_begin = 0, last_keys_end = 0;
    w->frame_end = kDemoHeaderSize;
    // 'K' and 'S' break out of the switch to close a frame. Events and runs continue straight to
    // the next item and stay in the open frame; every other tag returns.
    for (;;) {
        const size_t at = r.pos();
        const uint32_t frame_no = w->frames; // counted from 0
        if (r.at_end()) {
            return true; // cut off: no end marker
        }
        const uint8_t tag = r.u8();
        switch (tag) {
        case kTagKeys: {
            uint16_t n = r.u16();
            // The keys must all be in the data before n is checked against the limit, so a
            // snapshot whose keys run past the end counts as cut, whatever n is.
            if (!r.ok() || r.left() < 2u * n) {
                return true; // cut off in this snapshot
            }
            if (n > kDemoKeyLimit) {
                *error = format("bad key snapshot at byte %zu (frame %u)", at, frame_no + 1);
                return false;
            }
            frame.keys_begin = static_cast<uint32_t>(w->keys);
            // Starting below every key lets the first key pass; each later key must be greater,
            // which also refuses duplicates.
            int previous = -1;
            for (uint16_t i = 0; i < n; ++i) {
                uint16_t key = r.u16();
                if (key >= kDemoKeyLimit || static_cast<int>(key) <= previous) {
                    *error = format("bad key snapshot at byte %zu (frame %u)", at, frame_no + 1);
                    return false;
                }
                previous = key;
                if (demo) {
                    demo->keys.push_back(key);
                }
                ++w->keys;
            }
            frame.keys_end = static_cast<uint32_t>(w->keys);
            // Only a 'K' moves this range, and only a 'K' grows w->keys and the keys pool.
            last_keys_begin = frame.keys_begin;
            last_keys_end = frame.keys_end;
            break;
        }
        case kTagSameKeys:
            frame.keys_begin = last_keys_begin;
            frame.keys_end = last_keys_end;
            break;
        case kTagQuit:
            if (demo) {
                demo->events.push_back(DemoEvent{});
            }
            ++w->events;
            continue;
        case kTagKeyDown: {
            DemoEvent e;
            e.tag = kTagKeyDown;
            e.sym = r.u16();
            e.mod = r.u16();
            e.unicode = r.u16();
            // If any of the three fields runs out, the walk ends as cut without counting the
            // event.
            if (!r.ok()) {
                return true;
            }
            if (demo) {
                demo->events.push_back(e);
            }
            ++w->events;
            continue;
        }
        case kTagSeedRun:
        case kTagClockRun: {
            uint32_t delta = 0, count = 0;
            // good is false for a malformed varint, and r.ok() is false for one that ran out of
            // bytes. ok is checked first, so running out is a cut and not an error.
            bool good = r.varint(&delta) && r.varint(&count);
            if (!r.ok()) {
                return true;
            }
            // A zero count stands for every further reading and is accepted only when the header
            // marks the ticks synthetic.
            if (!good || (count == 0 && !synthetic)) {
                *error = format("bad tick run at byte %zu (frame %u)", at, frame_no + 1);
                return false;
            }
            const bool seed = tag == kTagSeedRun;
            uint32_t& prev = seed ? seed_prev : clock_prev;
            // Adds modulo 2^32, undoing the wrapped difference that put_demo_run wrote.
            prev += static_cast<uint32_t>(unzigzag(delta));
            if (demo) {
                (seed ? demo->seed_runs : demo->clock_runs).push_back({prev, count});
            }
            ++(seed ? w->seed_runs : w->clock_runs);
            continue;
        }
        case kTagEnd: {
            uint32_t frames = r.u32();
            uint64_t state = r.u64();
            if (!r.ok()) {
                return true;
            }
            // frame_no is the number of snapshots counted so far; the end marker closes no frame.
            if (frames != frame_no) {
                *error = format("end marker counts %u frames, the file holds %u", frames, frame_no);
                return false;
            }
            if (!r.at_end()) {
                *error = format("%zu bytes after the end marker", r.left());
                return false;
            }
            w->complete = true;
            w->final_state = state;
            return true;
        }
        default:
            *error = format("bad record 0x%02x at byte %zu (frame %u)", tag, at, frame_no + 1);
            return false;
        }
        // A key snapshot closes the frame.
        if (w->frames >= kDemoMaxFrames) {
            *error = format("longer than a demo may be (more than %u frames)", kDemoMaxFrames);
            return false;
        }
        ++w->frames;
        // Marks this as the last whole frame; for a cut recording parse_demo trims the data to
        // frame_end.
        w->frame_end = r.pos();
        w->keys_at_frame = w->keys;
        w->events_at_frame = w->events;
        w->seed_at_frame = w->seed_runs;
        w->clock_at_frame = w->clock_runs;
        // Only the filling walk pushes frames; the counting walk needs just the totals.
        if (demo) {
            frame.events_end = static_cast<uint32_t>(w->events);
            frame.seed_end = static_cast<uint32_t>(w->seed_runs);
            frame.clock_end = static_cast<uint32_t>(w->clock_runs);
            demo->frames.push_back(frame);
        }
        // The next frame's runs begin where this frame's ended. Its keys come from its own
        // snapshot, and events_end is set when it closes.
        DemoFrame next;
        next.seed_begin = static_cast<uint32_t>(w->seed_runs);
        next.clock_begin = static_cast<uint32_t>(w->clock_runs);
        frame = next;
    }
}

} // namespace

bool parse_demo(const uint8_t* data, size_t size, Demo* demo, std::string* error) {
    *demo = Demo();
    if (size == 0) {
        *error = "empty file, not a demo";
        return false;
    }
    // The magic is checked first, so a file that is no demo gets that reason rather than a version
    // or size complaint.
    if (size < 8 || std::memcmp(data, kMagic, 8) != 0) {
        *error = "not a demo (no KORVDEMO header)";
        return false;
    }
    Reader r(data, size);
    for (int i = 0; i < 8; ++i) {
        r.u8();
    }
    // Read before the rest of the header, so a file of another version is refused by its version
    // whatever the rest of its header holds.
    uint16_t version = r.u16();
    if (!r.ok()) {
        *error = "demo cut short in its header";
        return false;
    }
    if (version != kDemoVersion) {
        *error = format("demo format %u, this build reads %u", version, kDemoVersion);
        return false;
    }
    uint16_t header_size = r.u16();
    DemoHeader h;
    h.width = r.u16();
    h.height = r.u16();
    h.cur_res = static_cast<int16_t>(r.u16());
    h.flags = r.u16();
    h.settings = r.u64();
    r.u32();
    if (!r.ok()) {
        *error = "demo cut short in its header";
        return false;
    }
    // Checked only after the whole header has been read, so a short file reports being cut short
    // first.
    if (header_size != kDemoHeaderSize) {
        *error =
            format("bad demo header (size %u, this build's is %zu)", header_size, kDemoHeaderSize);
        return false;
    }
    // Tested before the size range, so the recorder's provisional 0 x 0 header gets its own
    // reason.
    if (h.width == 0 && h.height == 0) {
        *error = "the recording ended during the start-up, before the game began: nothing to play";
        return false;
    }
    if (h.width < kDemoMinWidth || h.width > kDemoMaxWidth || h.height < kDemoMinHeight ||
        h.height > kDemoMaxHeight) {
        *error = format("display size %ux%u not supported (%ux%u to %ux%u)", h.width, h.height,
                        kDemoMinWidth, kDemoMinHeight, kDemoMaxWidth, kDemoMaxHeight);
        return false;
    }
    if (h.cur_res < 0 || h.cur_res > 5) {
        *error = format("bad demo header (display mode %d)", h.cur_res);
        return false;
    }
    if (h.flags & ~kDemoKnownFlags) {
        *error = format("bad demo header (unknown flags 0x%x)", h.flags);
        return false;
    }
    const bool synthetic = h.flags & kDemoSyntheticTicks;

    // First the whole file is checked and counted, so that nothing is allocated for a file that
    // is refused, and the pools are allocated once at their final size.
    Walk counted;
    // The first walk has no demo, so it only checks and counts; on failure error already holds the
    // reason.
    if (!walk_items(data, size, synthetic, nullptr, &counted, error)) {
        return false;
    }
    // A complete file is read to its end on the second walk; a cut one only up to its last
    // snapshot.
    size_t end = size;
    Walk kept = counted;
    if (!counted.complete) {
        // A cut recording: its last whole frame is where it ends.
        end = counted.frame_end;
        kept.keys = counted.keys_at_frame;
        kept.events = counted.events_at_frame;
        kept.seed_runs = counted.seed_at_frame;
        kept.clock_runs = counted.clock_at_frame;
    }
    // One frame more than the snapshots, for the tail. With 1000 snapshots that is 1001 frames and
    // a ceiling of 96 x 1001 + 1048576 = 1144672 bytes for everything demo_memory counts.
    const size_t frames = size_t(kept.frames) + 1;
    const size_t memory =
        demo_memory(frames, kept.keys, kept.events, kept.seed_runs + kept.clock_runs);
    if (memory > kDemoMemoryPerFrame * frames + kDemoMemorySlack) {
        *error = format("more events and tick runs than a session makes (%zu of them in %u frames)",
                        kept.events + kept.seed_runs + kept.clock_runs, kept.frames);
        return false;
    }
    // Reserved from the first walk's counts; the second walk over the same bytes pushes exactly
    // these numbers.
    demo->keys.reserve(kept.keys);
    demo->events.reserve(kept.events);
    demo->seed_runs.reserve(kept.seed_runs);
    demo->clock_runs.reserve(kept.clock_runs);
    demo->frames.reserve(frames);

    Walk filled;
    // For a cut recording, end stops this walk at the last snapshot without an end marker, so it
    // finds the counts in kept.
    if (!walk_items(data, end, synthetic, demo, &filled, error)) {
        *demo = Demo();
        return false; // not reached: the same bytes passed the first walk
    }
    // The tail: what the game read after the last key snapshot, up to the end marker. A cut
    // recording has none.
    DemoFrame tail;
    // The tail's runs start where the last frame's ended, or at 0 if there are no frames. For a
    // cut recording the pools end there too, so its ranges are empty; its key range stays 0 to 0.
    tail.seed_begin = demo->frames.empty() ? 0 : demo->frames.back().seed_end;
    tail.clock_begin = demo->frames.empty() ? 0 : demo->frames.back().clock_end;
    tail.events_end = static_cast<uint32_t>(demo->events.size());
    tail.seed_end = static_cast<uint32_t>(demo->seed_runs.size());
    tail.clock_end = static_cast<uint32_t>(demo->clock_runs.size());
    demo->frames.push_back(tail);
    demo->header = h;
    // Key snapshots only, without the tail, so frames[frame_count] is the tail.
    demo->frame_count = filled.frames;
    demo->complete = counted.complete;
    demo->final_state = counted.complete ? counted.final_state : 0;
    return true;
}

bool load_demo(const char* path, Demo* demo, std::string* error) {
    // Not blocking: a pipe with no writer yet is opened at once, and its wait for the writer is
    // read_whole_file's, which a termination signal ends.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = format("cannot open: %s", std::strerror(errno));
        return false;
    }
    std::vector<uint8_t> data;
    const WholeFile read = read_whole_file(fd, kDemoMaxFileSize, &data);
    // errno is saved before close, which may change it.
    const int err = errno;
    ::close(fd);
    if (read == WholeFile::kTooLarge) {
        *error = format("larger than a demo may be (%zu bytes at most)", kDemoMaxFileSize);
        return false;
    }
    if (read == WholeFile::kFailed) {
        *error = format("cannot read: %s", std::strerror(err));
        return false;
    }
    return parse_demo(data.data(), data.size(), demo, error);
}
