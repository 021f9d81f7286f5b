#pragma once

namespace parqueta {

// How a line of text measures, in pixels from the pen's start: how far the pen
// moves (the advance) and where its ink begins and ends (right exclusive).
// Slanted and script faces often ink left of the start or right of the
// advance.
struct TextExtent {
  int advance = 0;
  int inkLeft = 0;
  int inkRight = 0;
};

// A label's width and where in it the pen starts.
struct LabelFit {
  int width = 0;
  int textLeft = 0;
};

// A label is as wide as its text, measured so that the whole ink shows: from
// the leftmost of the pen's start and the ink to the rightmost of the advance
// and the ink. Where the ink stays inside the advance that is the advance.
LabelFit FitLabel(const TextExtent& extent);

}  // namespace parqueta
