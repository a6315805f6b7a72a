// The song loader: any bytes as a module file, and what loads is played for a moment.
#include "fuzz_support.h"
#include "platform/mixer.h"
#include "platform/sound_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::set_up_once();
    fuzz::clear_work_dir();
    fuzz::write_file("m.mod", std::string(reinterpret_cast<const char*>(data), size));
    FMUSIC_MODULE* song = FMUSIC_LoadSong("m.mod");
    if (song) {
        static Mixer mixer(32000, 4);
        static int16_t out[2 * 1024];
        mixer.set_pan_separation(song, 0.0f);
        mixer.set_song_volume(song, 120);
        mixer.play_song(song);
        mixer.render(out, 1024);
        mixer.stop_song(song);
        FMUSIC_FreeSong(song);
    }
    return 0;
}
