#pragma once
// Object paths, the one way every tree of objects is walked (live objects, a scene file's
// definitions, the children of a prefab in JSON): parts joined by '/', each part "#N" (child
// N) or a name (the children of that name). Trees that say how to go up also read "." (the
// same object) and ".." (its parent).
//
// A tree is described by a type with static members:
//   children(Node*) -> pointer to a random-access list of children, or null when there is none
//   get(const Element&) -> Node*       the object an element of that list stands for
//   named(const Element&, part) -> bool whether the element answers to the name
//   parent(Node*) -> Node*              optional: enables "." and ".."

#include <charconv>
#include <string_view>
#include <system_error>
#include <vector>

namespace ll::path {

// "#N" names child N: '#' and decimal digits only.
inline bool childIndex(std::string_view part, std::size_t& index) {
  if (part.size() < 2 || part[0] != '#') return false;
  for (char c : part.substr(1))
    if (c < '0' || c > '9') return false;
  const auto [ptr, ec] = std::from_chars(part.data() + 1, part.data() + part.size(), index);
  return ec == std::errc() && ptr == part.data() + part.size();
}

// Calls fn(part) for each part in turn while fn returns true. An empty path has no parts, and
// a slash at the very end ends the path.
template <class Fn>
void forEachPart(std::string_view path, Fn&& fn) {
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (!fn(part)) return;
  }
}

// Every part, empty ones included ("a//b/" has four), for checking a path before walking it.
inline std::vector<std::string_view> split(std::string_view path) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) return parts;
    path = path.substr(slash + 1);
  }
}

// Appends the elements of `list` that `part` names: element N for "#N", else those named
// `part` (only the first of them when firstOnly).
template <class Tree, class List, class Node>
void matchIn(List& list, std::string_view part, bool firstOnly, std::vector<Node*>& out) {
  std::size_t index = 0;
  if (childIndex(part, index)) {
    if (index < list.size()) out.push_back(Tree::get(list[index]));
    return;
  }
  for (auto& e : list)
    if (Tree::named(e, part)) {
      out.push_back(Tree::get(e));
      if (firstOnly) return;
    }
}

// Follows `path` from every node of `frontier`, which ends as the nodes the path names: every
// branch that matches where names repeat, or the first match of each part when firstOnly.
template <class Tree, class Node>
void walk(std::vector<Node*>& frontier, std::string_view path, bool firstOnly) {
  std::vector<Node*> next;
  forEachPart(path, [&](std::string_view part) {
    next.clear();
    for (Node* n : frontier) {
      if constexpr (requires { Tree::parent(n); }) {
        if (part == ".") {
          next.push_back(n);
          continue;
        }
        if (part == "..") {
          if (Node* p = Tree::parent(n)) next.push_back(p);
          continue;
        }
      }
      if (auto* kids = Tree::children(n)) matchIn<Tree>(*kids, part, firstOnly, next);
    }
    frontier.swap(next);
    return !frontier.empty();
  });
}

// The one node a path names from `node`, taking the first match of each part; null when a
// part matches nothing. Allocates nothing.
template <class Tree, class Node>
Node* walkFirst(Node* node, std::string_view path) {
  forEachPart(path, [&](std::string_view part) {
    auto* kids = Tree::children(node);
    Node* found = nullptr;
    if (kids) {
      std::size_t index = 0;
      if (childIndex(part, index)) {
        if (index < kids->size()) found = Tree::get((*kids)[index]);
      } else {
        for (auto& e : *kids)
          if (Tree::named(e, part)) {
            found = Tree::get(e);
            break;
          }
      }
    }
    node = found;
    return node != nullptr;
  });
  return node;
}

}  // namespace ll::path
