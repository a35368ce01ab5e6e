// The one object-path walker: "#N", repeated names, "." and "..", and the path's ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/object_path.h"

namespace ll {
namespace {

struct Node {
  std::string name;
  Node* up = nullptr;
  std::vector<std::unique_ptr<Node>> kids;
  Node& add(std::string n) {
    kids.push_back(std::make_unique<Node>(Node{std::move(n), this, {}}));
    return *kids.back();
  }
};

struct Tree {
  using List = std::vector<std::unique_ptr<Node>>;
  static const List* children(const Node* n) { return &n->kids; }
  static Node* get(const std::unique_ptr<Node>& e) { return e.get(); }
  static bool named(const std::unique_ptr<Node>& e, std::string_view part) { return e->name == part; }
};
struct TreeWithParents : Tree {
  static Node* parent(const Node* n) { return n->up; }
};

// Where a walk ends, as "name@depth" joined by spaces.
template <class T>
std::string walked(Node& from, std::string_view path, bool firstOnly) {
  std::vector<Node*> frontier{&from};
  path::walk<T>(frontier, path, firstOnly);
  std::string out;
  for (Node* n : frontier) {
    int depth = 0;
    for (Node* p = n->up; p; p = p->up) ++depth;
    out += (out.empty() ? "" : " ") + n->name + "@" + std::to_string(depth);
  }
  return out;
}

TEST(ObjectPath, WalksNamesIndicesAndRelativeParts) {
  Node root{"root"};
  Node& a1 = root.add("a");
  a1.add("x");
  a1.add("#7");  // a name that looks like an index but is out of range as one
  Node& a2 = root.add("a");
  a2.add("x");
  root.add("b").add("y");

  struct Case {
    const char* path;
    bool firstOnly, parents;
    const char* expect;
  };
  const Case cases[] = {
      {"a/x", false, false, "x@2 x@2"},  // repeated names: every branch
      {"a/x", true, false, "x@2"},       // or the first match of each part
      {"#2/y", false, false, "y@2"},
      {"#3", false, false, ""},          // out of range
      {"a/#1", true, false, "#7@2"},     // "#1" is child 1 of the first a
      {"b/", false, false, "b@1"},       // a slash at the very end ends the path
      {"", false, false, "root@0"},
      {"a/../b", false, true, "b@1 b@1"},
      {"./b/./y", false, true, "y@2"},
      {"..", false, true, ""},           // above the top: nothing
      {"a/..", false, false, ""},        // without parents ".." is just a name
      {"#x", false, false, ""},          // not an index: a name nobody has
  };
  for (const Case& c : cases) {
    const std::string got = c.parents ? walked<TreeWithParents>(root, c.path, c.firstOnly)
                                      : walked<Tree>(root, c.path, c.firstOnly);
    EXPECT_EQ(got, c.expect) << c.path;
  }
  EXPECT_EQ(path::walkFirst<Tree>(&root, "#1/x"), a2.kids[0].get());
  EXPECT_EQ(path::walkFirst<Tree>(&root, "a/nothing"), nullptr);
}

TEST(ObjectPath, ChildIndexIsHashAndDigitsOnly) {
  std::size_t i = 0;
  EXPECT_TRUE(path::childIndex("#12", i));
  EXPECT_EQ(i, 12u);
  for (const char* bad : {"#", "12", "#-1", "#+1", "#1a", "# 1", "#99999999999999999999999"})
    EXPECT_FALSE(path::childIndex(bad, i)) << bad;
  EXPECT_EQ(path::split("a//b/").size(), 4u);
}

}  // namespace
}  // namespace ll
