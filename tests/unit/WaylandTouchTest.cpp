#include <gtest/gtest.h>

#include "platform/wayland/WaylandTouchPoints.h"

namespace parqueta::wayland {
namespace {

// Surfaces only as addresses: the touch points never look inside one.
WaylandSurface* Surface(int& stand) { return reinterpret_cast<WaylandSurface*>(&stand); }

// A touch screen ends the saver as a mouse does: a finger put down is a click
// on the surface it touched, and its moves are pointer moves on that surface
// (wl_touch names the surface only when the finger goes down), in the
// surface's logical units, until it is lifted.
TEST(WaylandTouchPoints, AFingerDownIsAClickAndItsMovesArePointerMovesOnItsSurface) {
  int standA = 0;
  int standB = 0;
  WaylandSurface* a = Surface(standA);
  WaylandSurface* b = Surface(standB);
  WaylandTouchPoints points;

  EXPECT_EQ(points.Down(0, a, 10.5, 20.0), (TouchEvent{TouchEvent::Kind::Click, a, 10.5, 20.0}));
  EXPECT_EQ(points.Down(1, b, 300.0, 5.0), (TouchEvent{TouchEvent::Kind::Click, b, 300.0, 5.0}));
  // Each finger's move goes to the surface it went down on.
  EXPECT_EQ(points.Motion(1, 310.0, 6.0), (TouchEvent{TouchEvent::Kind::Move, b, 310.0, 6.0}));
  EXPECT_EQ(points.Motion(0, 11.0, 21.0), (TouchEvent{TouchEvent::Kind::Move, a, 11.0, 21.0}));
  // A lifted finger, or one never down, moves nothing.
  points.Up(0);
  EXPECT_EQ(points.Motion(0, 12.0, 22.0).kind, TouchEvent::Kind::None);
  EXPECT_EQ(points.Motion(7, 12.0, 22.0).kind, TouchEvent::Kind::None);
  // Its id, used again, may be on another surface.
  EXPECT_EQ(points.Down(0, b, 1.0, 2.0).surface, b);
  EXPECT_EQ(points.Motion(0, 3.0, 4.0), (TouchEvent{TouchEvent::Kind::Move, b, 3.0, 4.0}));
  // A surface that goes away takes its fingers with it.
  points.Forget(b);
  EXPECT_EQ(points.Motion(0, 3.0, 4.0).kind, TouchEvent::Kind::None);
  EXPECT_EQ(points.Motion(1, 3.0, 4.0).kind, TouchEvent::Kind::None);
  // A touch on something not ours (another client's surface) does nothing.
  EXPECT_EQ(points.Down(2, nullptr, 1.0, 1.0).kind, TouchEvent::Kind::None);
  EXPECT_EQ(points.Motion(2, 9.0, 9.0).kind, TouchEvent::Kind::None);
  // The compositor took the sequence over: every finger is forgotten.
  points.Down(3, a, 1.0, 1.0);
  points.Cancel();
  EXPECT_EQ(points.Motion(3, 2.0, 2.0).kind, TouchEvent::Kind::None);
}

}  // namespace
}  // namespace parqueta::wayland
