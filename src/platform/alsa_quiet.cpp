#include "platform/alsa_quiet.h"

#include <cstdarg>
#include <cstring>

#include <dirent.h>
#include <dlfcn.h>

namespace {

// One collector at a time: alsa-lib has one handler for the whole process.
std::mutex active_lock;
AlsaMessages* active = nullptr;

// Far more than alsa-lib says about one failed open; the rest of a flood is dropped.
constexpr size_t kMaxText = 16 * 1024;

} // namespace

AlsaMessages::AlsaMessages() {
    // The same library SDL loads: one copy in the process, one handler.
    library_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
        return;
    }
    set_handler_ = reinterpret_cast<int (*)(Handler)>(dlsym(library_, "snd_lib_error_set_handler"));
    strerror_ = reinterpret_cast<const char* (*)(int)>(dlsym(library_, "snd_strerror"));
    std::lock_guard<std::mutex> guard(active_lock);
    if (!set_handler_ || active) {
        return;
    }
    active = this;
    collecting_ = true;
    set_handler_(&AlsaMessages::collect);
}

AlsaMessages::~AlsaMessages() {
    finish(false, nullptr);
    if (library_) {
        dlclose(library_);
    }
}

void AlsaMessages::collect(const char* file, int line, const char* function, int err,
                           const char* format, ...) {
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::lock_guard<std::mutex> guard(active_lock);
    if (!active) {
        return;
    }
    AlsaMessages& self = *active;
    char text[1400];
    if (err != 0 && self.strerror_) {
        std::snprintf(text, sizeof text, "ALSA lib %s:%i:(%s) %s: %s\n", file, line, function,
                      message, self.strerror_(err));
    } else {
        std::snprintf(text, sizeof text, "ALSA lib %s:%i:(%s) %s\n", file, line, function, message);
    }
    std::lock_guard<std::mutex> own(self.lock_);
    if (self.text_.size() + std::strlen(text) <= kMaxText) {
        self.text_ += text;
    }
}

void AlsaMessages::finish(bool show, FILE* out) {
    if (collecting_) {
        std::lock_guard<std::mutex> guard(active_lock);
        set_handler_(nullptr); // alsa-lib's own printing again
        active = nullptr;
        collecting_ = false;
    }
    const std::string said = text();
    if (show && out && !said.empty()) {
        std::fputs(said.c_str(), out);
        std::fflush(out);
    }
    std::lock_guard<std::mutex> own(lock_);
    text_.clear();
}

std::string AlsaMessages::text() const {
    std::lock_guard<std::mutex> own(lock_);
    return text_;
}

bool alsa_card_present(const char* cards, const char* devices) {
    if (FILE* f = std::fopen(cards, "r")) {
        // One line per card (and one of detail); with none, the kernel writes
        // "--- no soundcards ---".
        char first[256] = "";
        const bool read = std::fgets(first, sizeof first, f) != nullptr;
        std::fclose(f);
        if (read && std::strstr(first, "no soundcards") == nullptr &&
            std::strspn(first, " \t\r\n") < std::strlen(first)) {
            return true;
        }
    }
    DIR* dir = opendir(devices);
    if (!dir) {
        return false;
    }
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        // Playback devices are pcmC<card>D<device>p; capture ones end in c.
        const char* name = entry->d_name;
        const size_t length = std::strlen(name);
        if (std::strncmp(name, "pcmC", 4) == 0 && length > 4 && name[length - 1] == 'p') {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}
