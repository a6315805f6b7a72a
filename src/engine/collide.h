// The collision test between two sprites, and the single-picture blit and load helpers.
#pragma once

#include "engine/csprite.h"

// 1 when a corner of s1's box lies strictly inside s2's box; not symmetric.
int Sprite_Collide(CSprite& s1, CSprite& s2);

void fontDrawIMG(SDL_Surface* screen, SDL_Surface* img, int x, int y, int w, int h, int x2, int y2);
void DrawIMG(SDL_Surface* img, int x, int y);
void DrawIMG(SDL_Surface* img, int x, int y, int w, int h, int x2, int y2);
SDL_Surface* ImageLoad(const char* file);
