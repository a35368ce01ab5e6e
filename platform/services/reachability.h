#pragma once
// Whether the internet is reachable, asked of the operating system without sending anything.
// SystemReachability reads the machine's interfaces and routes; FixedReachability is set by
// tests and hosts.

namespace ll {

class Reachability {
 public:
  virtual ~Reachability() = default;
  virtual bool reachable() const = 0;
};

// On Linux: some interface other than loopback is up and running, and it carries a default
// route (IPv4 or IPv6). Elsewhere: always reachable, with a one-time warning that it cannot tell.
class SystemReachability final : public Reachability {
 public:
  bool reachable() const override;
  // Makes reachable() answer false whatever the system says (the desktop host's offline mode).
  void forceOffline(bool offline) { forcedOffline_ = offline; }
  bool forcedOffline() const { return forcedOffline_; }

 private:
  bool forcedOffline_ = false;
};

class FixedReachability final : public Reachability {
 public:
  explicit FixedReachability(bool value = true) : value_(value) {}
  void set(bool value) { value_ = value; }
  bool reachable() const override { return value_; }

 private:
  bool value_;
};

}  // namespace ll
