#pragma once
// The desktop and phone application services on SDL: quit raises a flag the host's frame loop
// reads; addresses open with SDL's URL opener, which starts the system's handler without a shell.

#include "platform/services/app_control.h"

namespace ll {

class SdlAppControl final : public AppControl {
 public:
  void quit() override { quitRequested_ = true; }
  bool quitRequested() const override { return quitRequested_; }
  bool openUrl(std::string_view url) override;

 private:
  bool quitRequested_ = false;
};

}  // namespace ll
