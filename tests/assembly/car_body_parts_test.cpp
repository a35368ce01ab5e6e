// The car body parts on a small fixture: a chain of parts, each with its own target, placed one
// after the other; the part at the group limit opens the welding tool and switches nothing on
// its next step.
#include <string>
#include <vector>

#include "game/assembly/car_maker_script.h"
#include "game/assembly/car_maker_tank_script.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

using game::carMakerTankScript;
using game::CarMakerScript;
using game::weldingFoeTankCar;
using game::WeldingScript;

class CarBodyParts : public EngineFixture {
 protected:
  CarBodyParts() { makeCamera(); }

  // n parts of class P in a row at y = -3, targets at y = 2; the first switched on, the others
  // waiting with collider and script off. The last part's next step is `after`, which carries
  // a collider and a P script of its own, both off; the tool waits inactive with a Tool script.
  template <class P, class Tool>
  std::vector<P*> chain(int n) {
    GameObject& holder = make("Holder");
    std::vector<P*> parts;
    tool = &make("Tool");
    tool->addComponent<BoxCollider>().setEnabled(false);
    tool->addComponent<Tool>().setEnabled(false);
    tool->setActive(false);
    after = &make("After");
    after->setActive(false);
    after->addComponent<BoxCollider>().setEnabled(false);
    after->addComponent<P>().setEnabled(false);
    for (int i = 0; i < n; ++i) {
      const float x = 3.0f * static_cast<float>(i) - 5;
      GameObject& target = make("Target" + std::to_string(i), nullptr, {x, 2, 0});
      target.addComponent<BoxCollider>();
      GameObject& o = make("Part" + std::to_string(i), &holder, {x, -3, 0});
      o.addComponent<Sprite>().sortingOrder = 4;
      auto& box = o.addComponent<BoxCollider>();
      P& p = o.addComponent<P>();
      p.Collider1 = &target;
      p.Xposition = x;
      p.YPosition = 2;
      p.XXX = 1.5f;
      p.YYY = 0.5f;
      p.LayerOrder = 6 + i;
      p.nextScript1 = tool;
      if (i > 0) {
        box.setEnabled(false);
        p.setEnabled(false);
        o.setActive(false);
        parts.back()->nextScript = &o;
      }
      parts.push_back(&p);
    }
    parts.back()->nextScript = after;
    host.frame();
    return parts;
  }

  // Drags the part onto its target, lets go and waits until it has settled.
  void place(const game::DragSnapPart& p) {
    host.pointerDown(world::screenPointOf(p.object()));
    host.frame();
    host.pointerMove(world::worldToScreen(p.Collider1->position()));
    host.frame();
    host.pointerUp();
    host.seconds(1.0);
  }
  template <class P>
  static bool switchedOn(const GameObject& o) {
    return o.activeInHierarchy() && o.get<BoxCollider>()->enabled() && o.get<P>()->enabled();
  }

  GameObject* tool = nullptr;
  GameObject* after = nullptr;
};

TEST_F(CarBodyParts, EachPlacementSwitchesOnTheNextPartAndTheLimitOpensTheWeldingTool) {
  auto parts = chain<CarMakerScript, WeldingScript>(4);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(parts[i + 1]->object().activeSelf());
    place(*parts[i]);
    EXPECT_EQ(CarMakerScript::count, i + 1);
    EXPECT_TRUE(switchedOn<CarMakerScript>(parts[i + 1]->object()));
    EXPECT_FALSE(tool->activeSelf());
    host.frame();  // the next part starts on the frame after
  }
  place(*parts[3]);
  EXPECT_TRUE(after->activeSelf()) << "the fourth still activates its next step";
  EXPECT_FALSE(after->get<BoxCollider>()->enabled()) << "but switches nothing on there";
  EXPECT_FALSE(after->get<CarMakerScript>()->enabled());
  EXPECT_TRUE(switchedOn<WeldingScript>(*tool));
  EXPECT_EQ(CarMakerScript::count, 0);
  for (auto* p : parts) {
    EXPECT_NEAR(p->object().localScale().x, 1.5f, 1e-4) << "fitted at XXX, YYY";
    EXPECT_NEAR(p->object().localScale().y, 0.5f, 1e-4);
  }
}

TEST_F(CarBodyParts, TheTankChainOpensItsWeldingAtTheSecondPart) {
  auto parts = chain<carMakerTankScript, weldingFoeTankCar>(2);
  place(*parts[0]);
  EXPECT_EQ(carMakerTankScript::count, 1);
  EXPECT_TRUE(switchedOn<carMakerTankScript>(parts[1]->object()));
  EXPECT_EQ(CarMakerScript::count, 0) << "each class counts its own parts";
  host.frame();
  place(*parts[1]);
  EXPECT_TRUE(switchedOn<weldingFoeTankCar>(*tool));
  EXPECT_FALSE(after->get<carMakerTankScript>()->enabled());
  EXPECT_EQ(carMakerTankScript::count, 0);
}

TEST_F(CarBodyParts, APartLetGoShortOfItsTargetDropsBackToOrderFive) {
  auto parts = chain<CarMakerScript, WeldingScript>(4);
  GameObject& o = parts[0]->object();
  host.drag(world::screenPointOf(o), world::worldToScreen({0, 0, 0}), 5);
  EXPECT_EQ(o.get<Sprite>()->sortingOrder, 5);
  EXPECT_NEAR(o.position().y, -3, 1e-5);
  EXPECT_EQ(CarMakerScript::count, 0);
}

}  // namespace
}  // namespace ll::test
