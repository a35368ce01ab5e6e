// The chosen train's child in a holder, with train 1 for values outside 1 ... 4.
#include "game/state/show_chosen_train.h"
#include "game/state/game_manager.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

class ChosenTrainTest : public EngineFixture {};

TEST_F(ChosenTrainTest, TheHolderShowsOnlyTheChosenTrainAndTrainOneOutsideTheRange) {
  const struct {
    int carColorrr;
    // Index of the one child left active, counted from 0 while the trains count from 1: a
    // carColorrr of 3 shows child 2, and 0, 5 or -1 shows child 0.
    std::size_t shown;
  } cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {0, 0}, {5, 0}, {-1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.carColorrr);
    // Set before the holder gets its script, so the choice is in place whenever the script reads
    // it.
    game::GameManager::carColorrr = c.carColorrr;
    GameObject& holder = make("Trains");
    for (int i = 0; i < 4; ++i) make("Train" + std::to_string(i + 1), &holder);
    holder.addComponent<game::ShowChosenTrain>();
    host.frame();
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(holder.child(i)->activeInHierarchy(), i == c.shown) << i;
    world::destroy(holder);
    host.frame();
  }
}

}  // namespace
}  // namespace ll::test
