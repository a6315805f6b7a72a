// The game's entry, start-up order and the menu-and-flight loop.
#pragma once

#include <SDL.h>

// The display size asked for on the command line: width and height when both are given,
// 800 x 600 otherwise. `cur_res` follows the width when it is one of the known ones.
struct DisplayRequest {
    int width;
    int height;
    bool from_command_line;
};
DisplayRequest display_request(int argc, char** argv);

// The display-size index of a width, or -1 for a width that has none.
int res_index_for_width(int width);

// The video flags: full screen, unless KORVESSA_WINDOWED=1 asks for a window.
Uint32 video_flags();

// The whole start-up in its order: settings (the pad's mapping too), sound, SDL and the first
// joystick, display, pictures, enemies. Exits on a fatal failure.
void start_up(int argc, char** argv);

// Loads the flight's pictures and attaches the flight's sprites to them.
void init_sprites();

// One pass of the flight loop: the ship's sprites placed at (x, y), the attitude straight, the
// input step and, unless F2 asked for the menu, the frame. True when F2 asked for the menu.
bool run_flight_frame();

// The menu and flight loop; returns when `done` is set.
void run_game();

int SDL_main(int argc, char** argv);
