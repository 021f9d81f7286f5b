/*
 * Starts a separate dbus-daemon for tests and puts fake desktop services on it. The bus
 * constructor spawns the daemon and reads its address from a pipe; that address then goes to the
 * fake services, which open their own connection, and can be put in the environment for as long as
 * a scoped object lives. One thread dispatches incoming calls to the static handlers while a test
 * calls the public methods, so the connection and the recorded state are shared under lock_. A
 * service can be found by name only after its Serve method has registered the object and claimed
 * the name.
 */
#include "PrivateSessionBus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace parqueta::test {

namespace {

// Limits each wait for output, not the whole start: a daemon that prints in pieces gets a fresh 5
// seconds per piece.
constexpr int kStartMs = 5000;

// Returns a connection the caller must release, or null. On failure after sd_bus_new the half-made
// bus is released here.
sd_bus* ConnectTo(const std::string& address) {
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) return nullptr;
  // Being a bus client makes sd_bus_start send the Hello call, without which the daemon assigns no
  // unique name and routes no messages.
  if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0) {
    sd_bus_flush_close_unref(bus);
    return nullptr;
  }
  return bus;
}

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    why_ = std::strerror(errno);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 keeps the copy open across exec: the daemon prints its address there.
  posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
  // It says it cannot raise its file limit when not run by root: no news.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Writable arrays, because posix_spawnp takes char* entries and string literals do not convert
  // to that.
  char daemon[] = "dbus-daemon";
  char session[] = "--session";
  char nofork[] = "--nofork";
  char nopidfile[] = "--nopidfile";
  char printAddress[] = "--print-address=3";
  char* argv[] = {daemon, session, nofork, nopidfile, printAddress, nullptr};
  const int spawned = posix_spawnp(&pid_, daemon, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must go before reading: while it is open, a daemon that dies early
  // would never show as end of file, and the loop below would wait out its limit.
  close(ends[1]);
  if (spawned != 0) {
    // posix_spawnp returns the error number instead of setting errno, and pid_ may hold anything
    // after a failure. The reset keeps the destructor from signalling an unrelated process.
    pid_ = -1;
    why_ = std::string("cannot run dbus-daemon: ") + std::strerror(spawned);
    close(ends[0]);
    return;
  }
  std::string line;
  pollfd readable{ends[0], POLLIN, 0};
  // A pipe may deliver the address in pieces, so chunks are joined until a newline arrives.
  // Timeout, end of file and a read error all leave the loop without one.
  while (line.find('\n') == std::string::npos && poll(&readable, 1, kStartMs) > 0) {
    char chunk[256];
    const ssize_t got = read(ends[0], chunk, sizeof chunk);
    if (got <= 0) break;
    line.append(chunk, static_cast<size_t>(got));
  }
  close(ends[0]);
  const size_t end = line.find('\n');
  // An empty first line counts as no address too. pid_ stays set here, so the destructor still
  // ends a daemon that was started but said nothing useful.
  if (end == std::string::npos || end == 0) {
    why_ = "dbus-daemon gave no address";
    return;
  }
  address_ = line.substr(0, end);
}

PrivateSessionBus::~PrivateSessionBus() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Waiting reaps the child, so no zombie is left and the daemon is gone when the destructor
  // returns.
  waitpid(pid_, &status, 0);
}

ScopedBusAddress::ScopedBusAddress(const std::string& address) {
  // The old value is copied because setenv may invalidate the pointer from getenv. had_ tells a
  // variable that was unset from one that was set but empty.
  if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
    had_ = true;
    old_ = old;
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

ScopedBusAddress::~ScopedBusAddress() {
  if (had_) {
    setenv("DBUS_SESSION_BUS_ADDRESS", old_.c_str(), 1);
  } else {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
}

FakeDesktopServices::FakeDesktopServices(const std::string& address) : bus_(ConnectTo(address)) {
  if (bus_ != nullptr) thread_ = std::thread([this] { Serve(); });
}

FakeDesktopServices::~FakeDesktopServices() {
  // The thread must be joined before the slots and the bus go, since Serve uses both without a
  // check. It sees the flag after at most one 10 ms poll and the dispatch in progress.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  for (sd_bus_slot* slot : slots_) sd_bus_slot_unref(slot);
  sd_bus_flush_close_unref(bus_);
}

void FakeDesktopServices::Serve() {
  while (!stop_) {
    short events = POLLIN;
    {
      std::lock_guard<std::mutex> hold(lock_);
      // sd_bus_process handles one step at a time and returns more than 0 while there may be more,
      // so the loop drains the queue before sleeping.
      while (sd_bus_process(bus_, nullptr) > 0) {
      }
      const int wanted = sd_bus_get_events(bus_);
      if (wanted > 0) events = static_cast<short>(wanted);
    }
    pollfd fd{sd_bus_get_fd(bus_), events, 0};
    // The wait is outside the lock, so test threads can get in. Its short limit also bounds how
    // long stop_ or work queued by another thread goes unnoticed.
    poll(&fd, 1, 10);
  }
}

// Must not take lock_ itself: Serve already holds it, and std::mutex is not recursive. Both kinds
// of watch draw ids from one counter, so an idle watch added first gets 10 and an active watch
// after it 11.
int FakeDesktopServices::OnIdleMonitorCall(sd_bus_message* call, void* self, sd_bus_error* /*error*/) {
  auto& fake = *static_cast<FakeDesktopServices*>(self);
  const std::string method = sd_bus_message_get_member(call);
  // Called with the lock held, from Serve.
  if (method == "AddIdleWatch") {
    uint64_t ms = 0;
    sd_bus_message_read(call, "t", &ms);
    fake.calls_.push_back("AddIdleWatch " + std::to_string(ms));
    fake.client_ = sd_bus_message_get_sender(call);
    return sd_bus_reply_method_return(call, "u", fake.nextWatch_++);
  }
  if (method == "AddUserActiveWatch") {
    fake.calls_.push_back("AddUserActiveWatch");
    return sd_bus_reply_method_return(call, "u", fake.nextWatch_++);
  }
  if (method == "RemoveWatch") {
    uint32_t id = 0;
    sd_bus_message_read(call, "u", &id);
    fake.calls_.push_back("RemoveWatch " + std::to_string(id));
    return sd_bus_reply_method_return(call, "");
  }
  fake.calls_.push_back("GetIdletime");
  return sd_bus_reply_method_return(call, "t", fake.idletime_);
}

int FakeDesktopServices::OnSessionManagerCall(sd_bus_message* call, void* self, sd_bus_error* /*error*/) {
  auto& fake = *static_cast<FakeDesktopServices*>(self);
  uint32_t flags = 0;
  sd_bus_message_read(call, "u", &flags);
  fake.calls_.push_back("IsInhibited " + std::to_string(flags));
  // True when at least one asked flag is inhibited: with 8 inhibited, asking 12 gives true and
  // asking 4 gives false. The "b" type reads an int from the argument list, hence the cast.
  return sd_bus_reply_method_return(call, "b", static_cast<int>((flags & fake.inhibitedFlags_) != 0));
}

namespace {

const sd_bus_vtable kIdleMonitorVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetIdletime", "", "t", FakeDesktopServices::OnIdleMonitorCall, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("AddIdleWatch", "t", "u", FakeDesktopServices::OnIdleMonitorCall, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("AddUserActiveWatch", "", "u", FakeDesktopServices::OnIdleMonitorCall, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("RemoveWatch", "u", "", FakeDesktopServices::OnIdleMonitorCall, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("WatchFired", "u", 0),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable kSessionManagerVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("IsInhibited", "u", "b", FakeDesktopServices::OnSessionManagerCall, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

}  // namespace

// The object is registered before the name is requested, so a client that sees the name appear can
// call the methods at once. The slot is kept because releasing it would remove the object.
bool FakeDesktopServices::ServeIdleMonitor() {
  if (bus_ == nullptr) return false;
  std::lock_guard<std::mutex> hold(lock_);
  sd_bus_slot* slot = nullptr;
  if (sd_bus_add_object_vtable(bus_, &slot, "/org/gnome/Mutter/IdleMonitor/Core", "org.gnome.Mutter.IdleMonitor",
                               kIdleMonitorVtable, this) < 0) {
    return false;
  }
  slots_.push_back(slot);
  return sd_bus_request_name(bus_, "org.gnome.Mutter.IdleMonitor", 0) >= 0;
}

bool FakeDesktopServices::ServeSessionManager(uint32_t inhibitedFlags) {
  if (bus_ == nullptr) return false;
  std::lock_guard<std::mutex> hold(lock_);
  inhibitedFlags_ = inhibitedFlags;
  sd_bus_slot* slot = nullptr;
  if (sd_bus_add_object_vtable(bus_, &slot, "/org/gnome/SessionManager", "org.gnome.SessionManager",
                               kSessionManagerVtable, this) < 0) {
    return false;
  }
  slots_.push_back(slot);
  return sd_bus_request_name(bus_, "org.gnome.SessionManager", 0) >= 0;
}

// Only the name goes; the object and the connection stay, so a client sees the owner vanish while
// the bus goes on.
void FakeDesktopServices::LeaveIdleMonitor() {
  std::lock_guard<std::mutex> hold(lock_);
  sd_bus_release_name(bus_, "org.gnome.Mutter.IdleMonitor");
}

void FakeDesktopServices::FireWatch(uint32_t id) {
  std::lock_guard<std::mutex> hold(lock_);
  sd_bus_message* signal = nullptr;
  if (sd_bus_message_new_signal(bus_, &signal, "/org/gnome/Mutter/IdleMonitor/Core", "org.gnome.Mutter.IdleMonitor",
                                "WatchFired") < 0) {
    return;
  }
  sd_bus_message_set_destination(signal, client_.c_str());
  sd_bus_message_append(signal, "u", id);
  sd_bus_send(bus_, signal, nullptr);
  sd_bus_message_unref(signal);
}

// Returns a copy made under the lock, as the serving thread may append to the list right after.
std::vector<std::string> FakeDesktopServices::Calls() {
  std::lock_guard<std::mutex> hold(lock_);
  return calls_;
}

std::string FakeDesktopServices::Client() {
  std::lock_guard<std::mutex> hold(lock_);
  return client_;
}

void FakeDesktopServices::SetIdletime(uint64_t ms) {
  std::lock_guard<std::mutex> hold(lock_);
  idletime_ = ms;
}

// The separate connection has a unique name of its own, so path, interface and member match the
// real signal and only the sender differs.
void SendForgedWatchFired(const std::string& address, const std::string& to, uint32_t id) {
  sd_bus* bus = ConnectTo(address);
  if (bus == nullptr) return;
  sd_bus_message* signal = nullptr;
  if (sd_bus_message_new_signal(bus, &signal, "/org/gnome/Mutter/IdleMonitor/Core", "org.gnome.Mutter.IdleMonitor",
                                "WatchFired") >= 0) {
    sd_bus_message_set_destination(signal, to.c_str());
    sd_bus_message_append(signal, "u", id);
    sd_bus_send(bus, signal, nullptr);
    sd_bus_message_unref(signal);
  }
  // Flushing before the close matters: sd_bus_send may only have queued the signal, and closing
  // alone would drop it.
  sd_bus_flush_close_unref(bus);
}

}  // namespace parqueta::test
