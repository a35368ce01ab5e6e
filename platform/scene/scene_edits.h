#pragma once
// A count of the edits to scene trees that can change what a walk of them finds: an object made
// part of a tree, moved in it, freed, switched on or off, renamed or retagged; a component
// attached, switched on or off, destroyed or freed; a scene made live. A look-up that walks the
// tree (the main camera, the first object with a tag, the draw list's order) keeps what it found
// with the count it found it at and walks again only once the count has moved, so a frame in
// which nothing of the kind happened walks nothing.

#include <atomic>
#include <cstdint>

namespace ll::detail {

inline std::atomic<std::uint64_t> sceneEditCount{1};

inline void noteSceneEdit() { sceneEditCount.fetch_add(1, std::memory_order_relaxed); }
// Never 0: a cache may keep 0 for "nothing found yet".
inline std::uint64_t sceneEdits() { return sceneEditCount.load(std::memory_order_relaxed); }

}  // namespace ll::detail
