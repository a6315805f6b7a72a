// The four weapons, their shot pools and reload counters.
#pragma once

#include "engine/csprite.h"

extern int whichgun;    // which autocannon muzzle fires next, 0 or 1
extern int SonicRemain; // Sonica charges left
extern int cannon_to_fire, hydra_to_fire, bushwhacker_to_fire, sonica_to_fire; // reload frames

extern CSpriteBase cannonbase;
extern CSprite cannon[30];
extern int cdraw[30]; // 1 while the matching shot is in flight
extern int CEcho[40]; // per cannon slot: frames left in its echo sequence

extern CSpriteBase hydrabase;
extern CSprite hydra[1];
extern int hdraw[1];

extern CSpriteBase bushwhackerbase;
extern CSprite bushwhacker[3];
extern int bdraw[3];

extern CSpriteBase sonicabase;
extern CSprite sonica;
extern int sdraw; // 1 while the blast is shown
extern int sondf; // frames the blast has been shown

// The fire operations, called by the input step for the weapon in use while Space is held.
void addCannon();
void addHydra();
void addBushwhacker();
void useSonica();
