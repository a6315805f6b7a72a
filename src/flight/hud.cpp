#include "flight/hud.h"

#include "flight/framework.h"
#include "flight/weapons.h"
#include "game/game_state.h"

CSpriteBase hud_ACbase, hud_HYDRAbase, hud_BUSHWHACKERbase, hud_SONICAbase, hud_FRAMEbase;
CSprite hud_AC, hud_HYDRA, hud_BUSHWHACKER, hud_SONICA, hud_FRAME;

namespace {

// The reload line of a weapon that has one: ready once its countdown is down to 0.
void draw_status(int to_fire) {
    if (to_fire > 0) {
        drawString(screen, font, w1sx, w1sy, "RELOADING");
    } else {
        drawString(screen, font, w1sx, w1sy, "Ready to fire!");
    }
}

void draw_fired(int count) {
    drawString(screen, font, w3sx, w3sy, "Fired %d times.", count);
}

} // namespace

void Draw_Hud() {
    float wx = static_cast<float>(whx);
    float wy = static_cast<float>(why);
    hud_HYDRA.set(wx, wy);
    hud_AC.set(wx, wy);
    hud_BUSHWHACKER.set(wx, wy);
    hud_SONICA.set(wx, wy);
    hud_FRAME.set(static_cast<float>(framex), static_cast<float>(framey));

    hud_FRAME.draw();

    switch (Weap) {
    case 0:
        // The autocannon reloads in a few frames; its line would only flicker.
        hud_AC.draw();
        draw_fired(tfired[0]);
        break;
    case 1:
        hud_HYDRA.draw();
        draw_fired(tfired[1]);
        draw_status(hydra_to_fire);
        break;
    case 2:
        hud_BUSHWHACKER.draw();
        draw_fired(tfired[2]);
        draw_status(bushwhacker_to_fire);
        break;
    case 3:
        hud_SONICA.draw();
        if (SonicRemain > 0) {
            drawString(screen, font, w2sx, w2sy, "AMMO: %d", SonicRemain);
        } else {
            drawString(screen, font, w2sx, w2sy, "DEPLETED");
        }
        draw_status(sonica_to_fire);
        break;
    default:
        break;
    }

    // The readouts show the bare number: "Shields: 100".
    drawString(screen, font, ss1x, ss1y, "Shields: %d", shield);
    drawString(screen, font, ss2x, ss2y, "Ship Life: %d", hp);
}
