#pragma once
// The limits the scene file loader holds every scene to (docs/scene-format.md lists them).

#include <cstddef>
#include <cstdint>

namespace ll {

// Limits of what one scene may hold, far above any real scene (a few hundred objects, prefabs a
// few levels deep). Past one of them the load fails with an error that names it.
inline constexpr std::uintmax_t kMaxSceneFileBytes = 4u * 1024 * 1024;  // one scene or prefab file
inline constexpr std::size_t kMaxSceneJsonDepth = 200;    // lists and objects inside each other, per file
inline constexpr std::size_t kMaxSceneStringBytes = 16 * 1024;  // any one text, key or name
inline constexpr std::size_t kMaxObjectDepth = 64;        // objects inside objects, prefabs included
inline constexpr std::size_t kMaxPrefabDepth = 16;        // prefabs inside prefabs
inline constexpr std::size_t kMaxSceneObjects = 20'000;   // objects after prefab expansion
inline constexpr std::size_t kMaxSceneComponents = 100'000;  // components and scripts, likewise
inline constexpr std::uintmax_t kMaxPrefabBytesPerScene = 16u * 1024 * 1024;  // prefab text, once per include
inline constexpr std::size_t kMaxSceneParticles = 100'000;  // particle emitters' pools together
inline constexpr std::size_t kMaxParticleBursts = 256;      // bursts in one particle emitter's cycle
inline constexpr float kMaxTransformValue = 100'000;      // each transform number, within plus or minus this
inline constexpr std::size_t kMaxReportedFaults = 100;    // error lines of one load; the rest are counted

}  // namespace ll
