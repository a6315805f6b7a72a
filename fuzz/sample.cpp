// The sample loader: any bytes as a WAV file, and what loads is mixed once, at a rate other than
// the file's so the resampler runs too.
#include "fuzz_support.h"
#include "platform/mixer.h"
#include "platform/sound_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::set_up_once();
    fuzz::clear_work_dir();
    fuzz::write_file("s.wav", std::string(reinterpret_cast<const char*>(data), size));
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, "s.wav", FSOUND_LOOP_OFF, 0);
    if (sample) {
        static Mixer mixer(32000, 4);
        static int16_t out[2 * 512];
        mixer.play(FSOUND_FREE, sample);
        mixer.render(out, 512);
        mixer.forget(sample);
        FSOUND_Sample_Free(sample);
    }
    return 0;
}
