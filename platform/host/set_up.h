#pragma once
// Puts the engine's modules together, once, before the first scene: every module's component
// readers (so a scene file may name any component of any module, even in a program whose own
// code never mentions it) and the frame work that plugs into the loop (pointer picking as the
// Pointer stage and the tap aim of screenPointOf). The programs in app/, HeadlessHost (and so
// the tests and tools that drive the engine), the benchmarks and the fuzzers call it; calling
// it again does nothing.

namespace ll {

void setUpEngine();

}  // namespace ll
