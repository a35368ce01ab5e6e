// The desktop host's events: mouse and first finger as the one pointer in output pixels, the
// back key from Escape and the Android back button, and nothing lost between two frames.
#include "app/desktop_input.h"

#include <gtest/gtest.h>

namespace ll::test {
namespace {

// Feeds hand-built SDL events through DesktopInput into an Input and checks what one frame then
// reports. The builders zero the whole event and fill in only the fields a test needs. The
// fixture's batch() plays one frame: it opens a batch, handles the events in order and then begins
// the frame, so expectations after it describe that frame alone. Input and events persist between
// batches of a test, so a press made in one batch is still down in the next.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}
// x and y are fractions of the window, not points: 0.25 across a 1280 pixel output is pixel 320.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event key(Uint32 type, SDL_Scancode code, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

class DesktopEvents : public ::testing::Test {
 protected:
  // A window of 640 x 360 points drawn at twice the density.
  WindowPixels size{640, 360, 1280, 720};
  // Must stay declared before events, which is bound to it when the fixture is constructed.
  Input input;
  DesktopInput events{input};

  // Drops the HostAction that handle() returns; a test of those calls handle() itself.
  void batch(std::initializer_list<SDL_Event> list) {
    events.beginBatch();
    for (const SDL_Event& e : list) events.handle(e, size);
    input.beginFrame();
  }
};

TEST_F(DesktopEvents, MousePositionsAreInOutputPixels) {
  batch({mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50)});
  EXPECT_TRUE(input.pointerPressed());
  EXPECT_EQ(input.pointerPosition(), (Vec2{200, 100}));
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 300;
  move.motion.y = 200;
  // The button is still down from the first batch, so this is a drag: 300, 200 in points becomes
  // 600, 400 in pixels.
  batch({move});
  EXPECT_TRUE(input.pointerHeld());
  EXPECT_EQ(input.pointerPosition(), (Vec2{600, 400}));
  batch({mouseButton(SDL_MOUSEBUTTONUP, 300, 200)});
  EXPECT_TRUE(input.pointerReleased());
}

TEST_F(DesktopEvents, PressAndReleaseBetweenTwoFramesStillPress) {
  struct Case {
    const char* what;
    SDL_Event down, up;
  };
  const Case cases[] = {
      {"mouse", mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), mouseButton(SDL_MOUSEBUTTONUP, 10, 10)},
      {"finger", finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), finger(SDL_FINGERUP, 7, 0.5f, 0.5f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    batch({c.down, c.up});
    EXPECT_TRUE(input.pointerPressed());
    // The release arrived together with the press but is reported one frame later, so an empty
    // batch is needed to see it. The third batch shows the pointer up, which also leaves the
    // shared input idle for the next case.
    batch({});
    EXPECT_TRUE(input.pointerReleased());
    batch({});
    EXPECT_FALSE(input.pointerHeld());
  }
}

TEST_F(DesktopEvents, OnlyTheFirstFingerIsThePointer) {
  batch({finger(SDL_FINGERDOWN, 1, 0.25f, 0.5f)});
  EXPECT_EQ(input.pointerPosition(), (Vec2{320, 360}));
  // A second finger, and the mouse events made from touches, change nothing.
  batch({finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f), finger(SDL_FINGERMOTION, 2, 0.8f, 0.8f),
         mouseButton(SDL_MOUSEBUTTONUP, 5, 5, SDL_TOUCH_MOUSEID), finger(SDL_FINGERUP, 2, 0.8f, 0.8f)});
  EXPECT_TRUE(input.pointerHeld());
  EXPECT_EQ(input.pointerPosition(), (Vec2{320, 360}));
  batch({finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f)});
  EXPECT_EQ(input.pointerPosition(), (Vec2{640, 360}));
  batch({finger(SDL_FINGERUP, 1, 0.5f, 0.5f)});
  EXPECT_TRUE(input.pointerReleased());
  batch({finger(SDL_FINGERDOWN, 2, 0.75f, 0.5f)});  // with the first one lifted, the next one counts
  EXPECT_TRUE(input.pointerPressed());
  EXPECT_EQ(input.pointerPosition(), (Vec2{960, 360}));
}

TEST_F(DesktopEvents, EscapeAndAndroidBackAreTheBackKey) {
  for (SDL_Scancode code : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK}) {
    SCOPED_TRACE(code);
    batch({key(SDL_KEYDOWN, code), key(SDL_KEYUP, code)});  // both between two frames
    EXPECT_TRUE(input.keyPressed(Key::Back));
    batch({});
    EXPECT_TRUE(input.keyReleased(Key::Back));

    batch({key(SDL_KEYDOWN, code)});  // held over frames, with the keyboard's repeats
    // The key has been down since the batch before, so a repeat must keep it held without counting
    // as a new press.
    batch({key(SDL_KEYDOWN, code, true)});
    EXPECT_TRUE(input.keyHeld(Key::Back));
    EXPECT_FALSE(input.keyPressed(Key::Back));
    batch({key(SDL_KEYUP, code)});
    EXPECT_TRUE(input.keyReleased(Key::Back));
  }
  batch({key(SDL_KEYDOWN, SDL_SCANCODE_SPACE), key(SDL_KEYUP, SDL_SCANCODE_SPACE)});
  EXPECT_FALSE(input.keyPressed(Key::Back));
}

TEST_F(DesktopEvents, HostKeysAndClosingTheWindow) {
  events.beginBatch();
  EXPECT_EQ(events.handle(key(SDL_KEYDOWN, SDL_SCANCODE_F11), size), HostAction::ToggleFullscreen);
  // A repeat must not toggle again, or holding F11 would flip the window back and forth.
  EXPECT_EQ(events.handle(key(SDL_KEYDOWN, SDL_SCANCODE_F11, true), size), HostAction::None);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(events.handle(quit, size), HostAction::Quit);
}

}  // namespace
}  // namespace ll::test
