#include "flight/weapons.h"

int whichgun = 0;
int SonicRemain = 5;
int cannon_to_fire = 0, hydra_to_fire = 0, bushwhacker_to_fire = 0, sonica_to_fire = 0;

CSpriteBase cannonbase;
CSprite cannon[30];
int cdraw[30];
int CEcho[40];

CSpriteBase hydrabase;
CSprite hydra[1];
int hdraw[1];

CSpriteBase bushwhackerbase;
CSprite bushwhacker[3];
int bdraw[3];

CSpriteBase sonicabase;
CSprite sonica;
int sdraw = 0;
int sondf = 0;

void addCannon() {}
void addHydra() {}
void addBushwhacker() {}
void useSonica() {}
