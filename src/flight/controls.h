// The flight's input step, run once per frame before the scene is drawn.
#pragma once

// Takes the events and the held keys of this frame: movement, fire, weapon and music choice,
// the shield and hull test keys, the screenshot. True when the player asked to go back to the
// menu (F2); the song has then been stopped.
bool input_step();
