#include "flight/star.h"

star farstar[15], closestar[15];
CSpriteBase fstarbase, cstarbase;
CSprite fstar[15], cstar[15];
