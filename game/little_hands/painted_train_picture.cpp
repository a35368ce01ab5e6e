#include "game/little_hands/painted_train_picture.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/little_hands/train_look.h"
#include "game/state/chosen_train.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/services/settings.h"

namespace ll::game {

namespace {

struct Layer {
  std::string name;  // "<group>.<part>" as in the layered train ("Tyres3.Wheel0"), or the part's
  const Sprite* sprite;
  Vec2 position;  // in the layered train's own space
  float scale;
};

// The sprite's place in the layered train: its local transforms composed up to `root`
// (the prefab turns nothing inside, so positions and scales are enough).
Layer layerOf(const GameObject& o, const Sprite& s, const GameObject& root) {
  Vec2 p{0, 0};
  float k = 1;
  for (const GameObject* at = &o; at && at != &root; at = at->parent()) {
    const Vec3 lp = at->localPosition(), ls = at->localScale();
    p = Vec2{lp.x + ls.x * p.x, lp.y + ls.y * p.y};
    k *= ls.x;
  }
  const GameObject* up = o.parent();
  return {up && up != &root ? up->name() + "." + o.name() : o.name(), &s, p, k};
}

// Every sprite in o and below it.
void collect(const GameObject& o, const GameObject& root, std::vector<Layer>& out) {
  if (const Sprite* s = o.get<Sprite>()) out.push_back(layerOf(o, *s, root));
  for (std::size_t i = 0; i < o.childCount(); ++i) collect(*o.child(i), root, out);
}

const GameObject* childAt(const GameObject* g, int k) {
  return g && k >= 0 ? g->child(static_cast<std::size_t>(k)) : nullptr;
}

// Train n's layers with its look, from the layered train's groups.
std::vector<Layer> layersOf(const GameObject& root, int n, const TrainLook& look) {
  const std::string t = std::to_string(n);
  std::vector<Layer> out;
  const auto add = [&](const GameObject* o) {
    if (o) collect(*o, root, out);
  };
  add(root.find("Details/Train" + t));
  add(childAt(root.find("Colours" + t), look.colour));
  add(childAt(root.find("TyresOfTrain/Tyres" + t), look.tyres));
  if (n == kTrainCount) add(childAt(root.find("DecalTrain/Electric"), look.decals));
  else if (const GameObject* d = childAt(root.find("DecalTrain/Shared"), look.decals)) add(d->find("OnTrain" + t));
  std::stable_sort(out.begin(), out.end(),
                   [](const Layer& a, const Layer& b) { return a.sprite->sortingOrder < b.sprite->sortingOrder; });
  return out;
}

}  // namespace

int PaintedTrainPicture::shownTrain() const {
  if (train >= 1 && train <= kTrainCount) return train;
  if (train == -1) {
    const SettingsStore* store = services().settings;
    const int last = store ? store->getInt(kLastTrainRiddenKey) : 0;
    return last >= 1 && last <= kTrainCount ? last : 0;
  }
  return chosenTrainIndex() + 1;
}

void PaintedTrainPicture::start() {
  const SettingsStore* store = services().settings;
  const GameObject* root = layers.get();
  const int n = shownTrain();
  const std::optional<TrainLook> look = store && root ? storedTrainLook(*store, n) : std::nullopt;
  if (!look) return;  // the plain train stays
  const std::vector<Layer> parts = layersOf(*root, n, *look);
  if (parts.empty()) return;
  GameObject& self = object();
  for (const ObjectRef& ref : plain) {
    GameObject* p = ref.get();
    if (!p) continue;
    bool inside = false;
    for (const GameObject* at = self.parent(); at && !inside; at = at->parent()) inside = at == p;
    if (!inside) {
      p->setActive(false);
    } else {  // the plain train carries this picture: only its own picture goes
      if (Sprite* s = p->get<Sprite>()) s->setEnabled(false);
      if (Image* i = p->get<Image>()) i->setEnabled(false);
    }
  }
  for (const Layer& l : parts) {
    GameObject& o = self.createChild(l.name);
    const float k = l.scale * scale;
    Vec2 size = l.sprite->size;
    const bool flip = l.sprite->flipX != mirror;
    Color c = l.sprite->color;
    c = Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
    o.setLocalPosition({(mirror ? -l.position.x : l.position.x) * scale, l.position.y * scale, 0});
    if (sprites) {
      Sprite& s = o.addComponent<Sprite>();
      s.image = l.sprite->image;
      s.color = c;
      s.sortingOrder = sortingOrder + l.sprite->sortingOrder;
      s.size = size * k;
      s.flipX = flip;
    } else {
      Image& img = o.addComponent<Image>();
      img.image = l.sprite->image;
      img.color = c;
      img.size = size * k;
      img.flipX = flip;
    }
  }
  painted_ = true;
}

namespace {
const bool registered = [] {
  registerScript<PaintedTrainPicture>()
      .field("train", &PaintedTrainPicture::train)
      .field("layers", &PaintedTrainPicture::layers)
      .field("plain", &PaintedTrainPicture::plain)
      .field("scale", &PaintedTrainPicture::scale)
      .field("sprites", &PaintedTrainPicture::sprites)
      .field("sortingOrder", &PaintedTrainPicture::sortingOrder)
      .field("mirror", &PaintedTrainPicture::mirror)
      .field("tint", &PaintedTrainPicture::tint);
  return true;
}();
}  // namespace

}  // namespace ll::game
