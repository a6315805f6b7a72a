#include "flight/frame.h"

CSpriteBase damagedbase;
CSprite damaged;

#include "app/game_state.h"

void DrawScene() {
    SDL_Delay(frameskip > 0 ? static_cast<Uint32>(frameskip) : 0);
    SDL_FillRect(screen, nullptr, 0);
    SDL_Flip(screen);
}
