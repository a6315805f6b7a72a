#include "flight/hud.h"

CSpriteBase hud_ACbase, hud_HYDRAbase, hud_BUSHWHACKERbase, hud_SONICAbase, hud_FRAMEbase;
CSprite hud_AC, hud_HYDRA, hud_BUSHWHACKER, hud_SONICA, hud_FRAME;

void Draw_Hud() {}
