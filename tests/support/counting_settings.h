#pragma once
// Settings in memory that count their writes, so a test can tell a key was not written again.

#include <map>
#include <string>
#include <string_view>

#include "platform/services/settings.h"

namespace ll::test {

class CountingSettings final : public SettingsStore {
 public:
  int getInt(std::string_view k) const override { return inner.getInt(k); }
  void setInt(std::string_view k, int v) override {
    ++writes[std::string(k)];
    inner.setInt(k, v);
  }
  bool hasKey(std::string_view k) const override { return inner.hasKey(k); }
  MemorySettings inner;
  std::map<std::string, int> writes;
};

}  // namespace ll::test
