// alsa-lib's own messages while the sound device is opened.
//
// On a machine without a sound card, SDL's ALSA driver asks alsa-lib for the "default" device,
// and alsa-lib prints eight lines of its configuration failing before SDL gives up; the player
// should read only our one "No sound: ..." line. Where a card exists, or the device does open,
// whatever alsa-lib said is a real message about a real sound system and is shown as alsa-lib
// would have shown it.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

// Collects alsa-lib's messages from construction until `finish`. alsa-lib is looked up at run
// time, as SDL does: where it is not installed, SDL cannot use it either and nothing is collected.
class AlsaMessages {
  public:
    AlsaMessages();
    ~AlsaMessages(); // finishes without showing, if `finish` was not called
    AlsaMessages(const AlsaMessages&) = delete;
    AlsaMessages& operator=(const AlsaMessages&) = delete;

    // Gives alsa-lib its own way of printing back, then writes what was collected to `out` if
    // `show`, line for line as alsa-lib prints it.
    void finish(bool show, FILE* out);
    // What was collected so far.
    std::string text() const;

  private:
    // alsa-lib's snd_lib_error_handler_t.
    using Handler = void (*)(const char* file, int line, const char* function, int err,
                             const char* format, ...);
    static void collect(const char* file, int line, const char* function, int err,
                        const char* format, ...);

    void* library_ = nullptr;
    int (*set_handler_)(Handler) = nullptr;
    const char* (*strerror_)(int) = nullptr;
    bool collecting_ = false;
    mutable std::mutex lock_;
    std::string text_;
};

// Whether the machine has a sound card ALSA can play on: a card in `cards` (the kernel's list,
// /proc/asound/cards) or a playback device node in `devices` (/dev/snd).
bool alsa_card_present(const char* cards = "/proc/asound/cards", const char* devices = "/dev/snd");
