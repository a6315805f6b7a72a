// The settings files, one target each (KORVESSA_FUZZ_SETTINGS names the file at compile time):
// the bytes are written as that file and its reader runs, then whatever uses the values runs
// once too.
#include "app/ini.h"
#include "flight/framework.h"
#include "flight/hud_collision.h"
#include "flight/kam_enemy.h"
#include "flight/speed.h"
#include "fuzz_support.h"
#include "game/game_state.h"

#include <cstring>

namespace {

enum class Settings { Options, Framework, Speed, HudCollision, Stats };

constexpr Settings kWhich = Settings::KORVESSA_FUZZ_SETTINGS;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::set_up_once();
    fuzz::clear_work_dir();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    switch (kWhich) {
    case Settings::Options:
        fuzz::write_file("Options.ini", bytes);
        get_ini();
        break;
    case Settings::Framework:
        fuzz::write_file("Framework.ini", bytes);
        get_posit();
        break;
    case Settings::Speed:
        fuzz::write_file("speed.ini", bytes);
        get_move();
        break;
    case Settings::HudCollision:
        fuzz::write_file("Hud Collision.ini", bytes);
        get_hcol();
        x = 320.0f;
        y = 240.0f;
        check_hcol();
        break;
    case Settings::Stats: {
        fuzz::write_file("kam/stats.ini", bytes);
        Kam_Enemy* enemy = new Kam_Enemy();
        enemy->Init("kam", screen);
        enemy->reset();
        for (int i = 0; i < 4; ++i) {
            enemy->update();
        }
        delete enemy;
        break;
    }
    }
    return 0;
}
