/*
 * Asks for confirmation before the application quits. Whether ExitPopBg is active is the state of
 * the whole popup: both ways in, the back key in update and ShowExitPopUp, do nothing while it is.
 * The panel and the dimming layer switch together, and open and NoButton switch the listed buttons
 * the opposite way.
 */
#include "game/flow/menu/exit_pop_up.h"

#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/loop/world.h"
#include "platform/services/services.h"

namespace ll::game {

void ExitPopUp::start() {
  setActive(ExitPopBg, false);
  setActive(blackTexture, false);
}

void ExitPopUp::update() {
  // The key is read as held, so the test on ExitPopBg keeps open from running again in each frame
  // of one long press.
  if (world::input().keyHeld(Key::Back) && !isActive(ExitPopBg) && !isActive(start_Privacy)) {
    log::line("Exit Button Pressed");
    open();
  }
}

void ExitPopUp::open() {
  setActive(ExitPopBg, true);
  setActive(blackTexture, true);
  for (const ObjectRef& b : arrayOfButtonsToHide) setActive(b, false);
}

void ExitPopUp::ShowExitPopUp() {
  if (isActive(ExitPopBg)) return;
  click();
  open();
}

void ExitPopUp::click() {
  if (AudioSource* src = buttonAudioSource.get()) src->playOneShot(buttonClickSound.name);
}

void ExitPopUp::YesButton() {
  click();
  if (services().app) services().app->quit();
}

void ExitPopUp::NoButton() {
  click();
  setActive(ExitPopBg, false);
  setActive(blackTexture, false);
  // Switches on every listed button, whatever its state was before open, since none is remembered.
  for (const ObjectRef& b : arrayOfButtonsToHide) setActive(b, true);
}

namespace {
const bool registered = [] {
  registerScript<ExitPopUp>()
      .field("ExitPopBg", &ExitPopUp::ExitPopBg)
      .field("blackTexture", &ExitPopUp::blackTexture)
      .field("start_Privacy", &ExitPopUp::start_Privacy)
      .field("arrayOfButtonsToHide", &ExitPopUp::arrayOfButtonsToHide)
      .field("buttonAudioSource", &ExitPopUp::buttonAudioSource)
      .field("buttonClickSound", &ExitPopUp::buttonClickSound)
      .action("YesButton", &ExitPopUp::YesButton)
      .action("NoButton", &ExitPopUp::NoButton)
      .action("ShowExitPopUp", &ExitPopUp::ShowExitPopUp);
  return true;
}();
}  // namespace

}  // namespace ll::game
