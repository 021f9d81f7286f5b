#pragma once

#include <sys/types.h>
#include <systemd/sd-bus.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace parqueta::test {

// A session bus of the test's own: dbus-daemon started with the session's
// configuration, ended with the object. Address() is empty when it could not
// be started (Why() says why).
class PrivateSessionBus {
 public:
  PrivateSessionBus();
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
  const std::string& Address() const { return address_; }
  const std::string& Why() const { return why_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
  std::string why_;
};

// DBUS_SESSION_BUS_ADDRESS set for the object's life, then as it was.
class ScopedBusAddress {
 public:
  explicit ScopedBusAddress(const std::string& address);
  ~ScopedBusAddress();
  ScopedBusAddress(const ScopedBusAddress&) = delete;
  ScopedBusAddress& operator=(const ScopedBusAddress&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

// Stand-ins for the desktop's services on a private bus, served by a thread of
// their own: GNOME's idle monitor (watch ids from 10 up, the idle time the
// test sets) and its session manager (inhibiting the flags the test sets).
// Every call is recorded as "Method argument".
class FakeDesktopServices {
 public:
  explicit FakeDesktopServices(const std::string& address);
  ~FakeDesktopServices();
  FakeDesktopServices(const FakeDesktopServices&) = delete;
  FakeDesktopServices& operator=(const FakeDesktopServices&) = delete;

  bool ServeIdleMonitor();
  bool ServeSessionManager(uint32_t inhibitedFlags);
  // The idle monitor's name is given up, as when Mutter ends.
  void LeaveIdleMonitor();
  // WatchFired(id) from the idle monitor to the client that added watches.
  void FireWatch(uint32_t id);

  std::vector<std::string> Calls();
  // The unique name of the client that added the last idle watch.
  std::string Client();
  void SetIdletime(uint64_t ms);

  // The services' method handlers (sd-bus calls them from the serving thread).
  static int OnIdleMonitorCall(sd_bus_message* call, void* self, sd_bus_error* error);
  static int OnSessionManagerCall(sd_bus_message* call, void* self, sd_bus_error* error);

 private:
  void Serve();

  sd_bus* bus_ = nullptr;
  std::mutex lock_;
  std::vector<sd_bus_slot*> slots_;
  std::vector<std::string> calls_;
  std::string client_;
  uint32_t nextWatch_ = 10;
  uint64_t idletime_ = 0;
  uint32_t inhibitedFlags_ = 0;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

// Sends WatchFired(id) to a client from a connection of its own: a client of
// the bus that is not the idle monitor.
void SendForgedWatchFired(const std::string& address, const std::string& to, uint32_t id);

}  // namespace parqueta::test
