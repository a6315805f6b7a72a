#include "engine/csprite.h"

#include "engine/blit.h"
#include "engine/keyed_blit.h"

namespace {

uint32_t sdl_clock() {
    return SDL_GetTicks();
}

SpriteClock sprite_clock = sdl_clock;

// A position becomes a pixel by truncation toward zero, kept to SDL's 16-bit rectangle. Far
// positions are pinned to the ends of that range rather than wrapped, so a sprite that has flown
// far off one edge cannot reappear on the screen.
Sint16 to_pixel(float v) {
    if (!(v > -32768.0f)) { // also NaN
        return -32768;
    }
    if (v >= 32767.0f) {
        return 32767;
    }
    return static_cast<Sint16>(static_cast<int>(v));
}

} // namespace

void set_sprite_clock_for_tests(SpriteClock clock) {
    sprite_clock = clock ? clock : sdl_clock;
}

int CSprite::init(CSpriteBase* base, SDL_Surface* screen) {
    mSpriteBase = base;
    if (base && base->mBuilt) {
        if (base->mNumframes > 1) {
            mAnimating = 1;
        }
        // The saved background has frame 0's size, format and colour key. It is made when a
        // background is first saved: most sprites never save one, and a copy of every picture
        // (the full-screen ones too) made here would cost the start-up a tenth of its time. A
        // second init leaves the old surface alone: copies of this sprite may still share it.
        // A frame held as its stretches alone is made whole only when a background is saved.
        mBackSource = base->mAnim ? base->mAnim[0].image : nullptr;
        mBackRuns = mBackSource ? nullptr : base->frame_runs(0);
        mBackreplacement = nullptr;
    }
    mScreen = screen;
    return 0;
}

void CSprite::draw() {
    if (mAnimating == 1 && mSpriteBase && mSpriteBase->mBuilt && mSpriteBase->mNumframes > 0) {
        if (mFrame < 0 || mFrame >= mSpriteBase->mNumframes) {
            mFrame = 0;
        }
        // The due time is kept in single precision, as the animation always has been.
        float due = static_cast<float>(mLastupdate) +
                    static_cast<float>(mSpriteBase->mAnim[mFrame].pause) * mSpeed;
        uint32_t now = sprite_clock();
        if (static_cast<double>(now) > static_cast<double>(due)) {
            ++mFrame;
            if (mFrame > mSpriteBase->mNumframes - 1) {
                mFrame = 0;
            }
            mLastupdate = static_cast<int32_t>(sprite_clock());
        }
    }
    if (mDrawn == 0) {
        mDrawn = 1;
    }
    if (!mSpriteBase || !mScreen) {
        return;
    }
    mSpriteBase->draw_frame(mFrame, mScreen, to_pixel(mX), to_pixel(mY));
}

void CSprite::updateBG() {
    mOldX = mX;
    mOldY = mY;
    if (!mBackreplacement && mBackSource) {
        mBackreplacement = SDL_DisplayFormat(mBackSource);
    } else if (!mBackreplacement && mBackRuns) {
        if (SDL_Surface* whole = mBackRuns->make_picture()) {
            mBackreplacement = SDL_DisplayFormat(whole);
            SDL_FreeSurface(whole);
        }
    }
    if (!mBackreplacement || !mScreen || !mSpriteBase) {
        return;
    }
    SDL_Rect src;
    src.x = to_pixel(mX);
    src.y = to_pixel(mY);
    src.w = static_cast<Uint16>(mSpriteBase->mW);
    src.h = static_cast<Uint16>(mSpriteBase->mH);
    blit_at(mScreen, &src, mBackreplacement, 0, 0);
}

void CSprite::clearBG() {
    if (mDrawn != 1 || !mBackreplacement || !mScreen) {
        return;
    }
    blit_at(mBackreplacement, nullptr, mScreen, to_pixel(mOldX), to_pixel(mOldY));
}

void CSprite::setFrame(int nr) {
    // Only frames that exist; anything else would index past the set.
    if (mSpriteBase && mSpriteBase->mBuilt && nr >= 0 && nr < mSpriteBase->mNumframes) {
        mFrame = nr;
    }
}

int CSprite::getFrame() {
    return mFrame;
}

void CSprite::setSpeed(float nr) {
    mSpeed = nr;
}

float CSprite::getSpeed() {
    return mSpeed;
}

void CSprite::toggleAnim() {
    mAnimating = mAnimating ? 0 : 1;
}

void CSprite::startAnim() {
    mAnimating = 1;
}

void CSprite::stopAnim() {
    mAnimating = 0;
}

void CSprite::rewind() {
    // Starting over means starting the clock over too: with the time of some earlier change
    // kept, the next draw would find frame 0 long overdue and skip straight past it.
    mFrame = 0;
    mLastupdate = static_cast<int32_t>(sprite_clock());
}

void CSprite::xadd(float nr) {
    mX += nr;
}

void CSprite::yadd(float nr) {
    mY += nr;
}

void CSprite::xset(float nr) {
    mX = nr;
}

void CSprite::yset(float nr) {
    mY = nr;
}

void CSprite::set(float xx, float yy) {
    mX = xx;
    mY = yy;
}

float CSprite::getx() {
    return mX;
}

float CSprite::gety() {
    return mY;
}

int CSprite::getw() {
    int w = 0, h = 0;
    if (mSpriteBase) {
        mSpriteBase->frame_size(0, &w, &h);
    }
    return w;
}

int CSprite::geth() {
    int w = 0, h = 0;
    if (mSpriteBase) {
        mSpriteBase->frame_size(0, &w, &h);
    }
    return h;
}
