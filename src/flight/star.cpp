#include "flight/star.h"

star farstar[15], closestar[15];
CSpriteBase fstarbase, cstarbase;
CSprite fstar[15], cstar[15];

void setfarstar(star&) {}
void setclosestar(star&) {}
void resetfarstar(star&) {}
void resetclosestar(star&) {}
