#include "flight/frame.h"

#include "game/game_state.h"
#include "game/sound.h"
#include "platform/ticks.h"

#include <cstdlib>

CSpriteBase damagedbase;
CSprite damaged;

void DrawScene() {
    // A negative delay in "Options.ini" means no delay.
    SDL_Delay(frameskip > 0 ? static_cast<Uint32>(frameskip) : 0);
    mod_mcf();
    SDL_FillRect(screen, nullptr, 0);
    std::srand(GetTickCount());
    present_frame();
}
