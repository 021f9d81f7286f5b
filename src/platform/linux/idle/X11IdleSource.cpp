#include "X11IdleSource.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>
#include <X11/extensions/sync.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11ErrorTrap.h"

namespace parqueta::linux {

namespace {

// After the idle time, how long the server's notify may take before the
// settings are looked at.
constexpr std::int64_t kNotifyGraceMilliseconds = 2000;

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using UniqueDisplay = std::unique_ptr<Display, DisplayCloser>;

std::int64_t ToInt64(const XSyncValue& value) {
  return (static_cast<std::int64_t>(XSyncValueHigh32(value)) << 32) |
         static_cast<std::int64_t>(static_cast<std::uint32_t>(XSyncValueLow32(value)));
}

XSyncValue FromInt64(std::int64_t number) {
  XSyncValue value;
  XSyncIntsToValue(&value, static_cast<unsigned int>(number & 0xffffffff), static_cast<int>(number >> 32));
  return value;
}

// An XScreenSaver daemon marks a window of its own, a child of the root, with
// this property.
bool XScreenSaverDaemonRuns(Display* display) {
  const Atom version = XInternAtom(display, "_SCREENSAVER_VERSION", True);
  if (version == None) return false;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return false;
  bool found = false;
  // Windows of other clients may go at any time: their errors are caught.
  x11::XErrorTrap trap(display);
  for (unsigned int i = 0; i < count && !found; ++i) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, children[i], version, 0, 0, False, XA_STRING, &type, &format, &items, &after,
                           &data) == Success &&
        type != None) {
      found = true;
    }
    if (data != nullptr) XFree(data);
  }
  trap.Caught();
  if (children != nullptr) XFree(children);
  return found;
}

struct ScreenSaverSettings {
  int timeout = 0;  // seconds; 0: off
  int interval = 0;
  int blanking = 0;
  int exposures = 0;
};

ScreenSaverSettings SettingsOf(Display* display) {
  ScreenSaverSettings settings;
  XGetScreenSaver(display, &settings.timeout, &settings.interval, &settings.blanking, &settings.exposures);
  return settings;
}

class X11ScreenSaver final : public IdleSource {
 public:
  X11ScreenSaver(UniqueDisplay display, int notifyEvent, XSyncCounter idleCounter, int alarmNotifyEvent)
      : display_(std::move(display)),
        notifyEvent_(notifyEvent),
        idleCounter_(idleCounter),
        alarmNotifyEvent_(alarmNotifyEvent),
        connection_(
            display_.get(), [this](XEvent& event) { Handle(event); }, [] { return false; }) {
    Display* connected = display_.get();
    const Window root = DefaultRootWindow(connected);
    // The server's saver becomes a 1x1 input-only window: shown, it blanks nothing.
    x11::XErrorTrap trap(connected);
    XScreenSaverSetAttributes(connected, root, 0, 0, 1, 1, 0, 0, InputOnly, nullptr, 0, nullptr);
    XScreenSaverSelectInput(connected, root, ScreenSaverNotifyMask);
    XSync(connected, False);
    trap.Caught();
  }

  ~X11ScreenSaver() override {
    Display* display = display_.get();
    DropAlarm();
    // The settings ours replaced come back, unless someone changed ours meanwhile.
    if ((ours_ != 0 || paused_) && SettingsOf(display).timeout == ours_) {
      XSetScreenSaver(display, replaced_.timeout, replaced_.interval, replaced_.blanking, replaced_.exposures);
    }
    XScreenSaverUnsetAttributes(display, DefaultRootWindow(display));
    XSync(display, False);
  }
  X11ScreenSaver(const X11ScreenSaver&) = delete;
  X11ScreenSaver& operator=(const X11ScreenSaver&) = delete;

  std::string Describe() const override {
    return std::string("the X server's screen saver (MIT-SCREEN-SAVER) on ") + DisplayString(display_.get());
  }

  Outcome Watch(std::chrono::milliseconds idleFor) override {
    idleFor_ = idleFor.count();
    state_ = IdleState::Unknown;
    const ScreenSaverSettings now = SettingsOf(display_.get());
    // A timeout turned off is a player's wish (or the user's): it is kept,
    // unless it was this watcher's own pause while the saver ran.
    if (now.timeout != 0 || paused_) SetTimeout(now);
    ArmCheck();
    return Outcome::Ok();
  }
  IdleState State() const override { return state_; }

  int Fd() const override { return connection_.Fd(); }
  bool DispatchPending() override { return connection_.DispatchPending(); }
  Readiness PrepareToSleep() override { return connection_.PrepareToSleep(); }
  bool FinishSleep(bool readable) override { return connection_.FinishSleep(readable); }

 private:
  void SetTimeout(const ScreenSaverSettings& now) {
    const int seconds = static_cast<int>(idleFor_ / 1000);
    if (now.timeout == seconds && now.interval == 0 && !paused_) return;
    XSetScreenSaver(display_.get(), seconds, 0, now.blanking, now.exposures);
    if (!paused_) replaced_ = now;
    paused_ = false;
    ours_ = seconds;
  }

  // Idle: the server's saver has done its part. It is ended at once, and
  // its timeout paused while the saver runs, so that the server never takes
  // the user's first key or motion to end a saver of its own.
  void PauseServerSaver() {
    const ScreenSaverSettings now = SettingsOf(display_.get());
    XSetScreenSaver(display_.get(), 0, 0, now.blanking, now.exposures);
    XForceScreenSaver(display_.get(), ScreenSaverReset);
    XFlush(display_.get());
    paused_ = true;
    ours_ = 0;
  }

  std::int64_t IdleNow() {
    XSyncValue value;
    XSyncQueryCounter(display_.get(), idleCounter_, &value);
    return ToInt64(value);
  }

  void DropAlarm() {
    if (alarm_ != None) XSyncDestroyAlarm(display_.get(), alarm_);
    alarm_ = None;
  }

  // The look at the settings once the idle time and a grace have passed with
  // no notify: after the next input, or from now when that time has passed.
  void ArmCheck() {
    if (idleCounter_ == None) return;
    DropAlarm();
    const std::int64_t idleNow = IdleNow();
    const std::int64_t checkAt = idleFor_ + kNotifyGraceMilliseconds;
    XSyncAlarmAttributes attributes{};
    attributes.trigger.counter = idleCounter_;
    attributes.trigger.value_type = XSyncAbsolute;
    attributes.trigger.wait_value = FromInt64(idleNow < checkAt ? checkAt : idleNow + checkAt);
    attributes.trigger.test_type = XSyncPositiveTransition;
    attributes.delta = FromInt64(0);
    attributes.events = True;
    alarm_ = XSyncCreateAlarm(display_.get(),
                              XSyncCACounter | XSyncCAValueType | XSyncCAValue | XSyncCATestType | XSyncCADelta |
                                  XSyncCAEvents,
                              &attributes);
  }

  // DPMS turned off, as some players do.
  bool DpmsOff() {
    Display* display = display_.get();
    int eventBase = 0, errorBase = 0;
    if (!DPMSQueryExtension(display, &eventBase, &errorBase) || !DPMSCapable(display)) return false;
    CARD16 level = 0;
    BOOL on = True;
    return DPMSInfo(display, &level, &on) && !on;
  }

  void Handle(XEvent& event) {
    if (event.type == notifyEvent_) {
      const auto& notify = reinterpret_cast<XScreenSaverNotifyEvent&>(event);
      // Its end is not watched: after the pause it says nothing of the user.
      if (notify.state != ScreenSaverOn || state_ != IdleState::Unknown) return;
      if (DpmsOff()) {
        // Kept awake: the server's saver ends (lest it take the user's first
        // input) and comes again after the idle time, to be asked again.
        XForceScreenSaver(display_.get(), ScreenSaverReset);
        return;
      }
      state_ = IdleState::Idle;
      DropAlarm();
      PauseServerSaver();
    } else if (event.type == alarmNotifyEvent_ && state_ == IdleState::Unknown) {
      const auto& notify = reinterpret_cast<XSyncAlarmNotifyEvent&>(event);
      if (notify.alarm != alarm_) return;
      // Idle long enough and no notify: suspended or reset by a client, or
      // off; or someone set another timeout, which is made ours again (the
      // server then starts its saver at once if nothing keeps it away).
      const ScreenSaverSettings now = SettingsOf(display_.get());
      if (now.timeout != 0) SetTimeout(now);
      ArmCheck();
    }
  }

  UniqueDisplay display_;
  int notifyEvent_;
  XSyncCounter idleCounter_;  // None without SYNC: no look at the settings then
  int alarmNotifyEvent_;
  ScreenSaverSettings replaced_;  // the settings this watcher's timeout last replaced
  x11::X11Connection connection_;
  int ours_ = 0;        // the timeout this watcher set (0 before, and while paused)
  bool paused_ = false;  // the timeout is 0 for the saver's run
  std::int64_t idleFor_ = 0;
  IdleState state_ = IdleState::Unknown;
  XSyncAlarm alarm_ = None;
};

IdleSourceAttempt Failed(IdleSourceAttempt::Kind kind, std::string why) {
  IdleSourceAttempt attempt;
  attempt.kind = kind;
  attempt.why = std::move(why);
  return attempt;
}

XSyncCounter IdleCounterOf(Display* display, int& alarmNotifyEvent) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!XSyncQueryExtension(display, &eventBase, &errorBase) || !XSyncInitialize(display, &major, &minor)) return None;
  alarmNotifyEvent = eventBase + XSyncAlarmNotify;
  int count = 0;
  XSyncSystemCounter* counters = XSyncListSystemCounters(display, &count);
  XSyncCounter idleTime = None;
  for (int i = 0; i < count; ++i) {
    if (std::string(counters[i].name) == "IDLETIME") idleTime = counters[i].counter;
  }
  if (counters != nullptr) XSyncFreeSystemCounterList(counters);
  return idleTime;
}

}  // namespace

IdleSourceAttempt ConnectX11ScreenSaver() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return Failed(IdleSourceAttempt::Kind::NoSession, "DISPLAY is not set");
  UniqueDisplay display(XOpenDisplay(nullptr));
  if (!display) return Failed(IdleSourceAttempt::Kind::NoSession, std::string("cannot open the X display ") + name);
  if (XScreenSaverDaemonRuns(display.get())) {
    return Failed(IdleSourceAttempt::Kind::Refused,
                  std::string("an XScreenSaver daemon already runs on the X display ") + name +
                      ": it starts the savers there (add parqueta to its list instead)");
  }
  int eventBase = 0, errorBase = 0;
  if (!XScreenSaverQueryExtension(display.get(), &eventBase, &errorBase)) {
    return Failed(IdleSourceAttempt::Kind::NoIdleTime,
                  std::string("the X display ") + name + " has no MIT-SCREEN-SAVER extension");
  }
  int alarmNotifyEvent = -1;
  const XSyncCounter idleCounter = IdleCounterOf(display.get(), alarmNotifyEvent);
  IdleSourceAttempt attempt;
  attempt.kind = IdleSourceAttempt::Kind::Connected;
  attempt.source =
      std::make_unique<X11ScreenSaver>(std::move(display), eventBase + ScreenSaverNotify, idleCounter, alarmNotifyEvent);
  return attempt;
}

}  // namespace parqueta::linux
