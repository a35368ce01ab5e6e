/*
 * Installs an Xlib I/O error handler that reports the loss, flushes the output streams and skips
 * normal exit clean-up.
 */
#include "app/display_loss.h"

#include <cstdio>
#include <cstdlib>

#include <X11/Xlib.h>

namespace ll {

namespace {
int displayLost(Display*) {
  std::fputs("little-loco: the display went away\n", stderr);
  std::fflush(nullptr);
  std::_Exit(1);
}
}  // namespace

void endOnDisplayLoss() { XSetIOErrorHandler(displayLost); }

}  // namespace ll
