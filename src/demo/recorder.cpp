#include "demo/recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct RecordedStream {
    uint32_t written = 0; // value of the last run written
    uint32_t value = 0;   // the run being collected
    uint32_t count = 0;
};

struct Recorder {
    int fd = -1;
    size_t length = 0; // bytes in the buffer, not yet written
    bool failed = false;
    int failure = 0;
    bool full = false; // kDemoMaxFrames reached: the file ends at its last whole frame
    uint32_t frames = 0;
    RecordedStream seed, clock;
    uint16_t last_keys[kDemoKeyLimit];
    size_t last_keys_count = 0;
    DemoHeader header;
    char path[256] = "";
};

Recorder recorder;
// Outside the recorder's state, so that resetting it does not need 64 KiB of stack. A frame
// normally takes a few bytes; the buffer only fills in a frame of unusual length, and is then
// written out before it overflows (the part of a frame on disk is left out by a playback until
// its snapshot follows).
uint8_t buffer[1 << 16];

void fail(int error_number) {
    if (!recorder.failed) {
        recorder.failed = true;
        recorder.failure = error_number;
    }
}

// Writes out what the buffer holds. After a failure nothing more is written: the file keeps
// what it had, a prefix that still plays up to its last whole frame.
void flush() {
    size_t done = 0;
    while (!recorder.failed && done < recorder.length) {
        ssize_t n = ::write(recorder.fd, buffer + done, recorder.length - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(errno);
            break;
        }
        done += static_cast<size_t>(n);
    }
    recorder.length = 0;
}

uint8_t* space() {
    if (sizeof buffer - recorder.length < kDemoMaxItem) {
        flush();
    }
    return buffer + recorder.length;
}

void commit(size_t n) {
    recorder.length += n;
}

void close_run(uint8_t tag, RecordedStream& s) {
    if (s.count == 0) {
        return;
    }
    commit(put_demo_run(tag, s.written, s.value, s.count, space()));
    s.written = s.value;
    s.count = 0;
}

void tick(uint8_t tag, RecordedStream& s, uint32_t value) {
    if (recorder.fd < 0 || recorder.full) {
        return;
    }
    if (s.count > 0 && s.value == value && s.count < 0x7fffffffu) {
        ++s.count;
        return;
    }
    close_run(tag, s);
    s.value = value;
    s.count = 1;
}

void write_header() {
    uint8_t bytes[kDemoHeaderSize];
    put_demo_header(recorder.header, bytes);
    if (!recorder.failed &&
        ::pwrite(recorder.fd, bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        fail(errno);
    }
}

} // namespace

bool recorder_open(const char* path, std::string* error) {
    recorder_reset();
    // Not blocking: a pipe with no reader is refused at once instead of waiting for one.
    recorder.fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
    if (recorder.fd < 0) {
        *error = std::string("cannot write: ") + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(recorder.fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
        recorder_reset();
        *error = "cannot write: a pipe cannot hold a recording (its header is written again at "
                 "its start)";
        return false;
    }
    ::fcntl(recorder.fd, F_SETFL, ::fcntl(recorder.fd, F_GETFL) & ~O_NONBLOCK);
    std::snprintf(recorder.path, sizeof recorder.path, "%s", path);
    // Provisional: the display is not open yet.
    recorder.header.width = 0;
    recorder.header.height = 0;
    commit(put_demo_header(recorder.header, space()));
    flush();
    return true;
}

void recorder_set_header(const DemoHeader& header) {
    if (recorder.fd < 0) {
        return;
    }
    recorder.header = header;
    write_header();
}

void recorder_event(const DemoEvent& event) {
    if (recorder.fd < 0 || recorder.full) {
        return;
    }
    commit(put_demo_event(event, space()));
}

void recorder_seed(uint32_t value) {
    tick(kTagSeedRun, recorder.seed, value);
}

void recorder_clock(uint32_t value) {
    tick(kTagClockRun, recorder.clock, value);
}

void recorder_keys(const uint16_t* keys, size_t count) {
    if (recorder.fd < 0 || recorder.full) {
        return;
    }
    if (recorder.frames == kDemoMaxFrames) {
        // A playback would refuse a longer file: this one ends at its last whole frame, and
        // plays to it.
        recorder.full = true;
        recorder.length = 0;
        std::fprintf(stderr,
                     "korvessa: %s: the recording is full at %u frames; the game goes on "
                     "unrecorded\n",
                     recorder.path, kDemoMaxFrames);
        return;
    }
    // The ticks read in this frame belong to it: close their runs before the snapshot.
    close_run(kTagSeedRun, recorder.seed);
    close_run(kTagClockRun, recorder.clock);
    if (count == recorder.last_keys_count && std::equal(keys, keys + count, recorder.last_keys)) {
        commit(put_demo_same_keys(space()));
    } else {
        commit(put_demo_keys(keys, count, space()));
        std::copy(keys, keys + count, recorder.last_keys);
        recorder.last_keys_count = count;
    }
    ++recorder.frames;
    flush();
}

void recorder_complete(uint64_t final_state) {
    if (recorder.fd < 0) {
        return;
    }
    if (!recorder.full) {
        close_run(kTagSeedRun, recorder.seed);
        close_run(kTagClockRun, recorder.clock);
        commit(put_demo_end(recorder.frames, final_state, space()));
        flush();
    }
    write_header();
    if (::close(recorder.fd) != 0) {
        fail(errno);
    }
    recorder.fd = -1;
}

bool recorder_failed(int* error_number) {
    if (recorder.failed && error_number) {
        *error_number = recorder.failure;
    }
    return recorder.failed;
}

void recorder_reset() {
    if (recorder.fd >= 0) {
        ::close(recorder.fd);
    }
    recorder = Recorder();
}
