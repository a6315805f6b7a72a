// The flight's frame: moves, draws and shows the whole scene once per pass of the loop.
#pragma once

#include "engine/csprite.h"

extern CSpriteBase damagedbase; // the damage picture drawn over the ship at low hull
extern CSprite damaged;

// The hull below which the damage picture covers the ship.
constexpr int kDamagedBelowHp = 50;

// One step of the frame, by the name the frame benchmark reports it under.
struct FrameStep {
    const char* name;
    void (*run)();
};

// The twenty steps of the frame, in their order; DrawScene runs them one after the other, and
// whoever must see one step on its own (the frame benchmark timing each) runs them the same way.
constexpr int kFrameStepCount = 20;
extern const FrameStep kFrameSteps[kFrameStepCount];

// One frame of the flight: everything moves, is drawn, and the display is flipped. The order of
// the steps is also the layering of the picture, from the far stars at the bottom to the HUD.
void DrawScene();
