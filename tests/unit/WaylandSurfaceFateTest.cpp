#include <gtest/gtest.h>

#include "platform/wayland/WaylandSurfaceFate.h"

namespace parqueta::wayland {
namespace {

// A surface the compositor closed while its output stays is not made again
// (that could loop, and the main role would move): the main one ends the
// saver, another stays let go. An output that went lets its surface go and the
// main role moves on, as it always has.
TEST(WaylandSurfaceFate, AClosedSurfaceIsNeverMadeAgainOnAnOutputThatStays) {
  struct Case {
    bool outputGone;
    bool closed;
    bool mainWindow;
    SurfaceFate expected;
  };
  const Case cases[] = {
      {false, false, true, SurfaceFate::Keep},
      {false, false, false, SurfaceFate::Keep},
      {false, true, true, SurfaceFate::EndSaver},
      {false, true, false, SurfaceFate::LetGoForGood},
      // The compositor closes a surface as its output goes: the output's going decides.
      {true, true, true, SurfaceFate::LetGo},
      {true, true, false, SurfaceFate::LetGo},
      {true, false, true, SurfaceFate::LetGo},
      {true, false, false, SurfaceFate::LetGo},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FateOf(c.outputGone, c.closed, c.mainWindow), c.expected)
        << "output gone " << c.outputGone << ", closed " << c.closed << ", main " << c.mainWindow;
  }
}

}  // namespace
}  // namespace parqueta::wayland
