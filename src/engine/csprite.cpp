#include "engine/csprite.h"

void CSprite::set(float xx, float yy) {
    mX = xx;
    mY = yy;
}
