#pragma once

namespace ll {

// From here on, losing the X display (the server closed, crashed or killed) ends the process at
// once. Xlib's own answer is exit(), which takes the sound bank apart under the mixing thread;
// the settings are on disk already, so ending here loses nothing, as a player's quit does.
// Built only where X11 is (LL_HAVE_X11).
void endOnDisplayLoss();

}  // namespace ll
