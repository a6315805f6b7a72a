// Sprites: one on-screen object showing a frame set at a float position, animated by the clock.
#pragma once

#include "engine/cspritebase.h"

#include <cstdint>

// The millisecond clock that drives every sprite's animation.
using SpriteClock = uint32_t (*)();

// Replaces the clock (SDL_GetTicks) so that tests can step animation time without waiting;
// null puts SDL_GetTicks back.
void set_sprite_clock_for_tests(SpriteClock clock);

class CSprite {
  public:
    int init(CSpriteBase* base, SDL_Surface* screen);
    void draw();
    void clearBG();
    void updateBG();

    void setFrame(int nr);
    int getFrame();
    void setSpeed(float nr);
    float getSpeed();
    void toggleAnim();
    void startAnim();
    void stopAnim();
    void rewind(); // back to frame 0, which then shows for its whole pause from now

    void xadd(float nr);
    void yadd(float nr);
    void xset(float nr);
    void yset(float nr);
    void set(float xx, float yy);

    float getx();
    float gety();
    int getw();
    int geth();

  private:
    int mFrame;
    float mX, mY, mOldX, mOldY;
    int mAnimating;
    int mDrawn;
    float mSpeed;
    int32_t mLastupdate;
    CSpriteBase* mSpriteBase;
    SDL_Surface* mBackreplacement; // made from mBackSource at the first updateBG
    SDL_Surface* mBackSource;      // frame 0 of the set as it was at init, or null
    const KeyRuns* mBackRuns;      // the same when frame 0 is held as its stretches alone
    SDL_Surface* mScreen;
};
