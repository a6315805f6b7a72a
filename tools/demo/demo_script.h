// Demo scripts: a readable list of what the player does, frame by frame, compiled into a demo
// file that the game plays back (make_demo). A scripted demo is how the committed demos are
// made, so that one can be changed and made again on purpose rather than recorded anew.
//
//   # a comment; blank lines are skipped
//   size 1024 768            display size (default 800 600), before the first frame
//   tick 16                  milliseconds per frame of the scripted clocks (default 16)
//   frames 30 keys=SPACE,LEFT  30 frames holding these keys ("frames 10" holds none)
//   event keydown ESCAPE     a key press, taken from the queue by the next frame
//   event quit               the window's close button, taken by the next frame
//   quit                     the same as "event quit"
//
// Key names are SDL's without the SDLK_ prefix, in any letter case: SPACE, RETURN, ESCAPE, UP,
// DOWN, LEFT, RIGHT, LSHIFT, F1, F2, KP1 ... KP6, KP_MINUS, KP_PLUS, MINUS, EQUALS, A ... Z,
// 0 ... 9, or a key number. The scripted clocks stand still within a frame and move on by `tick`
// from one frame to the next: the seed clock from 1000000 ms, the sprite clock from 1000 ms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The SDLKey code of a key name, or -1.
int demo_key_code(const std::string& name);

// Compiles a script into the bytes of a demo file. On failure returns false with
// "line N: reason" in `error`.
bool compile_demo_script(const std::string& text, std::vector<uint8_t>* demo, std::string* error);
