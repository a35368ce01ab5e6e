// Scene-file readers for what the scene layer itself defines: the camera, and the action lists
// (a button's onClick, say) that bind to registered script actions on named objects. Each
// module registers its own components' readers (see setUpEngine, platform/host/set_up.cpp).

#include <nlohmann/json.hpp>

#include "platform/scene/camera.h"
#include "platform/scene/component_readers.h"
#include "platform/scene/scene_limits.h"
#include "platform/scene/script_registry.h"

namespace ll::detail {

namespace {

using nlohmann::json;

// One click action of a button: a registered action of a script on some object. Kept as its
// own callable type so copies of the button can re-point it at the copied script.
struct ScriptCall {
  Ref<Behaviour> target;
  std::function<void(Behaviour&)> run;
  void operator()() const {
    if (Behaviour* b = target.get()) run(*b);
  }
};

// Sizes in units, within what the transform limit allows a position.
constexpr float kMaxExtent = kMaxTransformValue;

void readAction(ReadContext& list, std::string_view listField, std::size_t index, const json& entry,
                std::vector<std::function<void()>>& out) {
  const std::string field = std::string(listField) + "[" + std::to_string(index) + "]";
  ReadContext ctx = list.nested(field, entry);
  if (!entry.is_object()) return;
  std::string className, method;
  ctx.read("script", className);
  ctx.read("method", method);
  const json* target = ctx.take("target");
  const bool hasArg = ctx.has("arg");
  int arg = 0;
  ctx.read("arg", arg);
  ctx.finish();
  if (!target) ctx.error("target", "missing; expected the path of the object that carries the script");
  if (className.empty()) {
    ctx.error("script", "missing; expected a script class name");
    return;
  }
  const ScriptClass* cls = ScriptRegistry::instance().find(className);
  if (!cls) {
    ctx.error("script", "unknown script class " + shown(className));
    return;
  }
  if (method.empty()) {
    ctx.error("method", "missing; expected the name of an action of script " + className);
    return;
  }
  std::function<void(Behaviour&)> run;
  if (hasArg) {
    if (auto it = cls->intActions.find(method); it != cls->intActions.end()) {
      auto fn = it->second;
      run = [fn, arg](Behaviour& b) { fn(b, arg); };
    }
  } else if (auto it = cls->actions.find(method); it != cls->actions.end()) {
    run = it->second;
  } else if (auto r = cls->routines.find(method); r != cls->routines.end()) {
    auto fn = r->second;
    run = [fn](Behaviour& b) { b.startRoutine(fn(b)); };
  }
  if (!run) {
    std::string known;
    auto names = [&known](const auto& table) {
      for (auto& entry : table) known += " " + entry.first;
    };
    if (hasArg) {
      names(cls->intActions);
    } else {
      names(cls->actions);
      names(cls->routines);
    }
    ctx.error("method", shown(method) + " is not " + (hasArg ? "an int action" : "an action or routine") +
                            " of script " + className + (known.empty() ? "" : "; it has:" + known));
    return;
  }
  if (!target) return;
  RefNeed need{"script " + className, [className](const Component& c) { return c.typeName() == className; }};
  auto* list_ = &out;
  ctx.reference("target", *target, std::move(need), [list_, className, run](GameObject& o) {
    for (auto& c : o.components())
      if (c->typeName() == className)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
          list_->push_back(ScriptCall{Ref<Behaviour>(b), run});
          return;
        }
  });
}

}  // namespace

void readActionList(ReadContext& ctx, std::string_view field, std::vector<std::function<void()>>& out) {
  const json* list = ctx.take(field);
  if (!list) return;
  if (!list->is_array()) {
    ctx.error(field, std::string("expected a list of actions, got ") + list->type_name());
    return;
  }
  for (std::size_t i = 0; i < list->size(); ++i) readAction(ctx, field, i, (*list)[i], out);
}

void remapActionList(std::vector<std::function<void()>>& list, const RefRemap& remap) {
  for (auto& fn : list)
    if (auto* call = fn.target<ScriptCall>()) remap.apply(call->target);
}

void registerCoreComponentReaders() {
  registerComponentReader("Camera", [](ReadContext& ctx) -> std::unique_ptr<Component> {
    auto c = std::make_unique<Camera>();
    ctx.read("halfHeight", c->halfHeight);
    ctx.read("aspect", c->aspect);
    ctx.read("background", c->background);
    if (c->halfHeight <= 0) ctx.error("halfHeight", "expected a number above 0");
    else ctx.within("halfHeight", c->halfHeight, 0, kMaxExtent);
    if (c->aspect <= 0) ctx.error("aspect", "expected a number above 0");
    else ctx.within("aspect", c->aspect, 0, 100);
    return c;
  });
}

}  // namespace ll::detail
