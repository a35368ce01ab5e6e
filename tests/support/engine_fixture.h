#pragma once
// A fixed-dt fixture for engine and script tests: a fresh engine and run state, in-memory
// services, and helpers to build small scenes in code and drive frames, taps, drags, keys.

#include <gtest/gtest.h>

#include <string>

#include "platform/audio/audio_device.h"
#include "platform/base/routine.h"
#include "platform/host/headless_host.h"
#include "platform/log/log.h"
#include "platform/loop/run_state.h"
#include "platform/loop/time.h"
#include "platform/loop/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"
#include "platform/scene/camera.h"
#include "platform/scene/script_registry.h"
#include "platform/services/advertising.h"
#include "platform/services/app_control.h"
#include "platform/services/reachability.h"
#include "platform/services/services.h"
#include "platform/services/settings.h"
#include "platform/tween/tween.h"

namespace ll::test {

class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture();
  ~EngineFixture() override;

  // A live top-level object of the current scene, or a child of parent.
  GameObject& make(const std::string& name, GameObject* parent = nullptr, Vec3 pos = {});
  // The main camera: tagged "MainCamera", at z = -10, half-height 5, aspect 1.5.
  GameObject& makeCamera();
  // A screen-fixed UI root.
  GameObject& makeCanvas(const std::string& name = "Canvas");

  HeadlessHost host;
  MemorySettings settings;
  RecordingAdService ads{settings};
  RecordingAppControl app;
  FixedReachability net{true};
};

}  // namespace ll::test
