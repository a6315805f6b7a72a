// The flight's input step, run once per frame before the scene is drawn.
#pragma once

// Takes the events and the held keys of this frame. True when the player asked to go back to
// the menu.
bool input_step();
