// The four weapons, their shot pools, reload counters, echoes and the Sonica's blast.
#pragma once

#include "engine/csprite.h"

constexpr int kCannonSlots = 30;
constexpr int kHydraSlots = 1;
constexpr int kBushwhackerSlots = 3;
constexpr int kEchoCounters = 40; // one per cannon slot; the last ten are never started

extern int whichgun;    // which autocannon muzzle fires next, 0 or 1
extern int SonicRemain; // Sonica charges left
extern int cannon_to_fire, hydra_to_fire, bushwhacker_to_fire, sonica_to_fire; // reload frames

extern CSpriteBase cannonbase;
extern CSprite cannon[kCannonSlots];
extern int cdraw[kCannonSlots];  // 1 while the matching shot is in flight
extern int CEcho[kEchoCounters]; // per cannon slot: frames left in its echo sequence

extern CSpriteBase hydrabase;
extern CSprite hydra[kHydraSlots];
extern int hdraw[kHydraSlots];

extern CSpriteBase bushwhackerbase;
extern CSprite bushwhacker[kBushwhackerSlots];
extern int bdraw[kBushwhackerSlots];

extern CSpriteBase sonicabase;
extern CSprite sonica;
extern int sdraw; // 1 while the blast is shown
extern int sondf; // frames the blast has been shown

// The fire operations, called by the input step for the weapon in use while Space is held. One
// that cannot fire (reloading, no free slot, no charge) does nothing at all.
void addCannon();
void addHydra();
void addBushwhacker();
void useSonica();

// The frame's weapon steps, in the order the frame runs them.
void cannon_reload_step(); // the cannon's reload counts down (start of the frame)
void cannon_echo_step();   // the echo counters count down and play the echoes that fall due
void sonica_effect_step(); // the blast is drawn for four frames
void other_reloads_step(); // Bushwhacker, Hydra and Sonica reloads count down (end of the frame)
