#pragma once
// Penner's easing equations on a normalised time t in 0 ... 1, and their names as scene data
// spells them.

#include <cmath>
#include <optional>
#include <string_view>

namespace ll {

enum class Ease { Linear, EaseInOutBack, EaseOutExpo, EaseOutQuad };

inline float ease(Ease e, float t) {
  switch (e) {
    case Ease::Linear: return t;
    case Ease::EaseOutQuad: return -t * (t - 2.0f);
    case Ease::EaseOutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::EaseInOutBack: {
      const float s = 1.70158f * 1.525f;
      float u = t * 2.0f;
      if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
      u -= 2.0f;
      return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
  }
  return t;
}

inline std::optional<Ease> easeFromName(std::string_view n) {
  if (n == "linear") return Ease::Linear;
  if (n == "easeInOutBack") return Ease::EaseInOutBack;
  if (n == "easeOutExpo") return Ease::EaseOutExpo;
  if (n == "easeOutQuad") return Ease::EaseOutQuad;
  return std::nullopt;
}

}  // namespace ll
