// The hint hand on a small scene built in code: the quiet spell before it shows, the step it
// follows as the scene moves on (a tap, a drag, a sweep through the open seams), its going at
// the first touch and its coming back after the next quiet spell.
#include "game/little_hands/hint_hand.h"

#include "game/state/game_manager.h"
#include "platform/render/animation_player.h"
#include "platform/render/ui.h"
#include "platform/scene/camera.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

using game::HintHand;

// Stands in for a scene's own script beside a collider: with it on, the collider takes presses.
class Touchy final : public Script<Touchy> {
 public:
  static constexpr std::string_view kName = "HintTouchy";
};

class Hint : public EngineFixture {
 protected:
  Hint() {
    makeCamera();
    GameObject& ui = makeCanvas("UI");
    next = &make("Next", &ui, {5, 3, 0});
    nextButton = &next->addComponent<Button>();
    nextButton->size = {1.5f, 1.5f};
    nextButton->interactable = false;

    part = &make("Part", nullptr, {-4, -2, 0});
    part->addComponent<BoxCollider>().size = {1, 1};
    part->addComponent<Touchy>();
    goal = &make("Goal", nullptr, {0, 1, 0});
    goal->addComponent<BoxCollider>().size = {1, 1};

    torch = &make("Torch", nullptr, {-5, 0, 0});
    torch->addComponent<BoxCollider>().size = {1, 1};
    torch->addComponent<Touchy>();
    torch->setActive(false);
    for (int i = 0; i < 3; ++i) {
      seams[i] = &make("Seam" + std::to_string(i), nullptr, {static_cast<float>(i), -1, 0});
      seams[i]->addComponent<BoxCollider>().size = {0.4f, 0.4f};
    }

    GameObject& top = makeCanvas("HintCanvas");
    handObj = &make("Hand", &top);
    handObj->addComponent<Image>().size = {1.6f, 1.6f};
    hint = &make("Hint").addComponent<HintHand>();
    hint->hand = ObjectRef(handObj);
    // The part to its goal, then the torch over three seams, then the next button.
    hint->steps = {ObjectRef(part), ObjectRef(torch), ObjectRef(torch), ObjectRef(torch), ObjectRef(next)};
    hint->targets = {ObjectRef(goal), ObjectRef(seams[0]), ObjectRef(seams[1]), ObjectRef(seams[2]), nullptr};
    host.frame();  // scripts start
  }

  bool handShown() const { return handObj->activeInHierarchy(); }
  static Vec2 at(const GameObject& o) {
    const Vec3 p = o.position();
    return {p.x, p.y};  // the camera sits at the origin: view units are world units here
  }
  static void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 0.01f);
    EXPECT_NEAR(a.y, b.y, 0.01f);
  }

  GameObject *next, *part, *goal, *torch, *handObj;
  GameObject* seams[3];
  Button* nextButton;
  HintHand* hint;
};

TEST_F(Hint, ShowsAfterFourQuietSecondsGoesAtATouchAndComesBackAfterTheNextQuietSpell) {
  host.seconds(3.9);
  EXPECT_FALSE(handShown());
  host.seconds(0.2);
  ASSERT_TRUE(handShown());
  EXPECT_EQ(hint->shownStep(), 0);

  // A touch anywhere, even on nothing: the hand goes in that frame.
  host.pointerDown({100, 900});
  host.frame();
  EXPECT_FALSE(handShown());
  host.seconds(5);
  EXPECT_FALSE(handShown()) << "a finger held down is a touch all along";
  host.pointerUp();
  host.frame();
  host.seconds(3.9);
  EXPECT_FALSE(handShown());
  host.seconds(0.2);
  EXPECT_TRUE(handShown());

  // While the rate prompt is up the hand keeps away.
  game::GameManager::rateUsActive = true;
  host.frame();
  EXPECT_FALSE(handShown());
  host.seconds(5);
  EXPECT_FALSE(handShown());
}

TEST_F(Hint, FollowsTheFirstStepThatCanBeDoneNow) {
  host.seconds(4.1);
  // The drag: from the part to its goal.
  ASSERT_EQ(hint->shownStep(), 0);
  ASSERT_EQ(hint->path().size(), 2u);
  expectNear(hint->path()[0], at(*part));
  expectNear(hint->path()[1], at(*goal));

  // The part snapped (its collider goes): nothing is ready, so no hand.
  world::destroy(*part->get<BoxCollider>());
  host.frames(2);  // destroyed as the frame ends
  EXPECT_FALSE(handShown());
  EXPECT_EQ(hint->shownStep(), -1);

  // The torch comes: one sweep through every open seam.
  torch->setActive(true);
  host.frame();
  ASSERT_EQ(hint->shownStep(), 1);
  ASSERT_EQ(hint->path().size(), 4u);
  expectNear(hint->path()[0], at(*torch));
  for (int i = 0; i < 3; ++i) expectNear(hint->path()[static_cast<std::size_t>(i) + 1], at(*seams[i]));

  // A welded seam drops out of the sweep, the first one too.
  world::destroy(*seams[0]->get<BoxCollider>());
  world::destroy(*seams[2]->get<BoxCollider>());
  host.frame();
  host.frame();
  ASSERT_EQ(hint->shownStep(), 2);
  ASSERT_EQ(hint->path().size(), 2u);
  expectNear(hint->path()[1], at(*seams[1]));

  // A switched-off script beside the collider: the torch takes no presses, so no hint on it.
  torch->get<Touchy>()->setEnabled(false);
  host.frame();
  EXPECT_EQ(hint->shownStep(), -1);

  // The next button, once it answers taps: a tap where it is.
  nextButton->interactable = true;
  host.frame();
  ASSERT_EQ(hint->shownStep(), 4);
  ASSERT_EQ(hint->path().size(), 1u);
  expectNear(hint->path()[0], at(*next));
}

TEST_F(Hint, ALongSweepIsCutShortAndAChoiceCountsOnlyWhileItPulses) {
  part->setActive(false);
  torch->setActive(true);
  hint->maxSweep = 2;
  host.seconds(4.1);
  ASSERT_EQ(hint->shownStep(), 1);
  EXPECT_EQ(hint->path().size(), 3u) << "the torch and two seams";

  // A choice button ahead of the torch: first while it pulses, then no longer once tried.
  torch->setActive(false);
  AnimationPlayer& pulse = next->addComponent<AnimationPlayer>();
  nextButton->interactable = true;
  hint->whilePulsing = {false, false, false, false, true};
  host.frame();
  EXPECT_EQ(hint->shownStep(), 4);
  pulse.setEnabled(false);
  host.frame();
  EXPECT_EQ(hint->shownStep(), -1);

  // A button that always answers, hinted only while a sign says a change is open.
  GameObject& sign = make("Sign");
  sign.setActive(false);
  hint->whilePulsing.clear();
  hint->whenActive = {nullptr, nullptr, nullptr, nullptr, ObjectRef(&sign)};
  host.frame();
  EXPECT_EQ(hint->shownStep(), -1);
  sign.setActive(true);
  host.frame();
  EXPECT_EQ(hint->shownStep(), 4);
}

TEST_F(Hint, TheHandRunsItsGestureFromThePartToTheGoal) {
  host.seconds(4.05);
  ASSERT_TRUE(handShown());
  expectNear(at(*handObj), at(*part));
  // Half-way through the glide it is between them, pressed down.
  host.seconds(0.35 + 0.45);
  const Vec2 p = at(*handObj);
  EXPECT_GT(p.x, -4.0f);
  EXPECT_LT(p.x, 0.0f);
  EXPECT_LT(handObj->localScale().x, 1.0f);
  host.seconds(0.5);
  expectNear(at(*handObj), at(*goal));
}

TEST_F(Hint, ToleratesEmptyAndShortListsAndAMissingHand) {
  hint->targets.resize(1);  // steps past the targets list are taps
  part->setActive(false);
  torch->setActive(true);
  hint->hand = nullptr;
  host.seconds(4.1);
  EXPECT_EQ(hint->shownStep(), 1) << "the torch's step without a target is a tap";
  hint->steps.clear();
  host.frame();
  EXPECT_EQ(hint->shownStep(), -1);
}

// A button in the bottom corner of the screen (the decoration's next button, the ride's right
// arrow): the hand reaches it from above, its picture whole on screen all through the tap.
using HintAtTheEdge = EngineFixture;

TEST_F(HintAtTheEdge, TheHandStaysWholeOnScreenOverAButtonInTheBottomCorner) {
  makeCamera();
  GameObject& ui = makeCanvas("UI");
  GameObject& corner = make("Next", &ui, {6.1f, -3.55f, 0});
  Button& b = corner.addComponent<Button>();
  b.size = {2.2f, 2.2f};
  b.anchor = Anchor::BottomRight;
  GameObject& top = makeCanvas("HintCanvas");
  GameObject& handObj = make("Hand", &top);
  GameObject& picture = make("Picture", &handObj, {0.2f, -0.7f, 0});  // as the scenes have it
  picture.addComponent<Image>().size = {1.6f, 1.6f};
  HintHand& hint = make("Hint").addComponent<HintHand>();
  hint.hand = ObjectRef(&handObj);
  hint.steps = {ObjectRef(&corner)};
  hint.targets = {ObjectRef()};
  for (const Vec2 screen : {Vec2{1500, 1000}, Vec2{2400, 1080}, Vec2{2048, 1536}}) {
    SCOPED_TRACE(std::to_string(screen.x) + " x " + std::to_string(screen.y));
    host.setScreenSize(screen.x, screen.y);
    host.frame();
    host.seconds(4.2);
    ASSERT_TRUE(handObj.activeInHierarchy());
    const ViewBox drawn = anchorFrame().drawn;
    float lowest = 1e9f, highest = -1e9f, rightmost = -1e9f;
    for (int f = 0; f < 90; ++f) {  // more than a whole tap
      host.frame();
      const Bounds r = picture.get<Image>()->rect();
      lowest = std::min(lowest, r.min.y);
      highest = std::max(highest, r.max.y);
      rightmost = std::max(rightmost, r.max.x);
    }
    EXPECT_GE(lowest, drawn.min.y);
    EXPECT_LE(highest, drawn.max.y);
    EXPECT_LE(rightmost, drawn.max.x);
    EXPECT_TRUE(b.contains(hint.path().front())) << "the fingertip still aims at the button";
  }
}

}  // namespace
}  // namespace ll::test
