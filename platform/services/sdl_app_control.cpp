/*
 * Opens addresses through SDL, but only after the shared address check accepts them; a refusal
 * there or a failure in SDL both come back as false.
 */
#include "platform/services/sdl_app_control.h"

#include <SDL.h>

#include <string>

#include "platform/log/log.h"

namespace ll {

bool SdlAppControl::openUrl(std::string_view url) {
  const std::string address(url);  // SDL wants it NUL-terminated
  if (!acceptOpenableUrl(address)) return false;
  if (SDL_OpenURL(address.c_str()) != 0) {
    log::warning("cannot open the address \"" + log::printable(address, 100) + "\": " + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace ll
