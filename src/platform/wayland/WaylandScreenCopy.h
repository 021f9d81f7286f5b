#pragma once

#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "WaylandHandles.h"
#include "common/Result.h"
#include "engine/Picture.h"

namespace parqueta::wayland {

class WaylandApplication;
class WaylandOutput;

// Copies of what outputs show now, without the pointer, through the
// compositor's wlr-screencopy. Every copy is asked for at once and all are
// waited for together, at most kLimit in all (or until a signal asks the
// program to end): outputs that never answer delay the saver's start by the
// limit once, not once each.
class ScreenCopies {
 public:
  static constexpr std::chrono::seconds kLimit{2};

  // Takes the copies before it returns.
  ScreenCopies(WaylandApplication& application, std::span<const WaylandOutput* const> outputs);
  ~ScreenCopies();
  ScreenCopies(const ScreenCopies&) = delete;
  ScreenCopies& operator=(const ScreenCopies&) = delete;

  // Why the connection broke while the copies were taken (a protocol error
  // names its interface and code); empty while it works.
  const std::string& ConnectionLost() const { return connectionLost_; }
  // A signal cut the wait short: the program is about to end.
  bool Interrupted() const { return interrupted_; }

  // Fills the picture with the output's copy as the user saw it (turned back
  // by the output's transform). Fails, saying why, where there is none: the
  // compositor offers no screen copy, refused, answered in a pixel format the
  // saver cannot read, or did not answer in time; the picture is then left as
  // it was.
  Outcome CopyInto(const WaylandOutput& output, Picture& picture) const;

  // One output's copy as the compositor's events fill it in.
  struct Copy;

 private:
  // Makes the buffer and asks for the copy of every capture whose offers are
  // all known.
  void Advance();
  bool AllSettled() const;

  WaylandApplication& application_;
  UniqueQueue queue_;
  std::vector<std::unique_ptr<Copy>> copies_;
  std::string connectionLost_;
  bool interrupted_ = false;
};

// One output's copy (an output that came while the saver runs), as above.
// A connection that broke meanwhile ends the program, saying why.
Outcome CopyOutputInto(WaylandApplication& application, const WaylandOutput& output, Picture& picture);

}  // namespace parqueta::wayland
