// The staged live set behind animation players, particles, interpolation, move watchers and
// removal below the view: membership follows setMember, the stage joins the frame with the
// first member, and a copy of a member (same slot number) is not one.
#include "platform/loop/staged_live_set.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

struct Item {
  int passes = 0;
  Item* leaveDuringPass = nullptr;

 private:
  friend class detail::LiveSet<Item>;
  std::size_t liveSlot_ = 0;
};

int g_stagePasses = 0;
detail::StagedLiveSet<Item>* g_set = nullptr;

void pass(detail::LiveSet<Item>& members, float) {
  ++g_stagePasses;
  members.forEach([](Item& i) {
    ++i.passes;
    if (i.leaveDuringPass) g_set->setMember(*i.leaveDuringPass, false);
  });
}

class StagedLiveSetTest : public EngineFixture {
 protected:
  StagedLiveSetTest() { g_stagePasses = 0; }
  ~StagedLiveSetTest() override { g_set = nullptr; }
};

TEST_F(StagedLiveSetTest, TheStageRunsOnlyOnceAMemberHasJoinedAndVisitsMembersOnly) {
  detail::StagedLiveSet<Item> set(FrameStage::Animate, pass);
  g_set = &set;
  Item a, b;
  host.frames(3);
  EXPECT_EQ(g_stagePasses, 0) << "no member yet: no stage";

  EXPECT_TRUE(set.setMember(a, true));
  EXPECT_FALSE(set.setMember(a, true)) << "already a member";
  const Item copyOfA = a;  // carries a's slot number
  EXPECT_FALSE(set.contains(copyOfA));
  host.frames(2);
  EXPECT_EQ(g_stagePasses, 2);
  EXPECT_EQ(a.passes, 2);
  EXPECT_EQ(b.passes, 0);

  // b joins, a leaves while the pass runs: b is still visited in that pass, a no more after.
  EXPECT_TRUE(set.setMember(b, true));
  b.leaveDuringPass = &a;
  host.frame();
  EXPECT_EQ(b.passes, 1);
  EXPECT_FALSE(set.contains(a));
  EXPECT_EQ(set.size(), 1u);
  const int aPasses = a.passes;
  host.frames(2);
  EXPECT_EQ(a.passes, aPasses);
  EXPECT_EQ(b.passes, 3);

  EXPECT_TRUE(set.setMember(b, false));
  EXPECT_FALSE(set.setMember(b, false)) << "not a member";
  EXPECT_EQ(set.size(), 0u);
}

TEST_F(StagedLiveSetTest, ASetThatGoesTakesItsStageWithIt) {
  Item a;
  {
    detail::StagedLiveSet<Item> set(FrameStage::FixedStepEnd, pass);
    g_set = &set;
    set.setMember(a, true);
    host.frames(3);
    EXPECT_GT(g_stagePasses, 0);
  }
  const int passes = g_stagePasses;
  host.frames(3);
  EXPECT_EQ(g_stagePasses, passes);
}

}  // namespace
}  // namespace ll::test
