/*
 * Checks how a Picture is drawn on with pen lines and discs, and which rectangles it reports as
 * changed. The pen's colour, mode and current point are kept in the picture: MoveTo sets the
 * point, and LineTo draws from it and moves it on. Tests set the pen, draw, then compare pixels,
 * often counting a colour over the whole picture so that a stray pixel fails as surely as a
 * missing one. The disc is held against a shape written out here and against the same disc drawn
 * as seven lines.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/PatternEngine.h"
#include "engine/Picture.h"
#include "engine/Random.h"

namespace parqueta {
namespace {

// Writes through Row, so the pen's colour and mode have no say in the result.
void Fill(Picture& picture, Pixel value) {
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) picture.Row(y)[x] = value;
}

int CountPixels(const Picture& picture, Pixel value) {
  int count = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) count += picture.At(x, y) == value;
  return count;
}

TEST(Picture, StartsBlack) {
  Picture picture(5, 3);
  EXPECT_EQ(CountPixels(picture, 0), 15);
  EXPECT_TRUE(picture.ChangedRects().empty());
}

TEST(Picture, PenModesActPerBit) {
  struct Case {
    TPenMode mode;
    Pixel expected;
  };
  const Pixel before = MakePixel(0xF0, 0x0F, 0x33);
  const TColor pen = RGBColour(0x3C, 0xFF, 0x05);  // red in the low byte
  // Merge is a bitwise or and mask a bitwise and, channel by channel: for red, 0xF0 with 0x3C
  // gives 0xFC and 0x30, and for blue, 0x33 with 0x05 gives 0x37 and 0x01.
  const Case cases[] = {
      {pmCopy, MakePixel(0x3C, 0xFF, 0x05)},
      {pmMerge, MakePixel(0xFC, 0xFF, 0x37)},
      {pmMask, MakePixel(0x30, 0x0F, 0x01)},
      {pmNop, before},
  };
  for (const Case& c : cases) {
    Picture picture(3, 1);
    Fill(picture, before);
    picture.SetPenColour(pen);
    picture.SetPenMode(c.mode);
    picture.MoveTo(0, 0);
    picture.LineTo(3, 0);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(picture.At(x, 0), c.expected) << "mode " << int{c.mode};
  }
}

TEST(Picture, LineLeavesOutItsEndPointInEitherDirection) {
  Picture picture(10, 2);
  picture.SetPenColour(RGBColour(255, 255, 255));
  picture.MoveTo(2, 0);
  picture.LineTo(5, 0);  // 2, 3, 4
  // Goes on from (5, 0), where the line before ended without painting it. This is how joined lines
  // cover a shared corner just once.
  picture.LineTo(5, 1);  // vertical: only (5, 0)
  picture.MoveTo(8, 1);
  picture.LineTo(6, 1);  // 8, 7
  const Pixel white = MakePixel(255, 255, 255);
  const std::vector<std::pair<int, int>> painted = {{2, 0}, {3, 0}, {4, 0}, {5, 0}, {8, 1}, {7, 1}};
  for (const auto& [x, y] : painted) EXPECT_EQ(picture.At(x, y), white) << x << "," << y;
  // The count catches end points painted by mistake, such as (5, 1) and (6, 1).
  EXPECT_EQ(CountPixels(picture, white), static_cast<int>(painted.size()));
}

TEST(Picture, DiagonalLineStepsBothWays) {
  Picture picture(4, 4);
  picture.SetPenColour(RGBColour(1, 1, 1));
  picture.MoveTo(0, 0);
  picture.LineTo(3, 3);
  // The three are (0, 0), (1, 1) and (2, 2), as the end point is left out here too.
  EXPECT_EQ(CountPixels(picture, MakePixel(1, 1, 1)), 3);
  EXPECT_EQ(picture.At(2, 2), MakePixel(1, 1, 1));
  EXPECT_EQ(picture.At(3, 3), 0u);
}

// The disc: seven rows of 3, 5, 7, 7, 7, 5, 3 pixels centred on the plot.
bool InDisc(int dx, int dy) {
  // Half widths by row, so a row has 2 * half + 1 pixels. The test of dy must stay in front, as it
  // keeps the index within the table.
  static constexpr int kHalf[7] = {1, 2, 3, 3, 3, 2, 1};
  return dy >= -3 && dy <= 3 && dx >= -kHalf[dy + 3] && dx <= kHalf[dy + 3];
}

TEST(Picture, DiscIsClippedAtEveryEdge) {
  const int width = 9, height = 8;
  // Besides the middle and the corners, centres 3 outside an edge still reach in with their
  // outermost run or column, while those 4 outside miss the picture altogether.
  const std::pair<int, int> centres[] = {{4, 4}, {0, 0},  {8, 7},   {0, 7},  {8, 0},  {-3, 4},
                                         {4, -3}, {11, 4}, {4, 10}, {-4, 4}, {4, 11}, {-100, -100}};
  const Pixel white = MakePixel(255, 255, 255);
  for (const auto& [cx, cy] : centres) {
    Picture picture(width, height);
    picture.SetPenColour(RGBColour(255, 255, 255));
    DrawPlotDisc(picture, cx, cy);
    int expected = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool inside = InDisc(x - cx, y - cy);
        expected += inside;
        ASSERT_EQ(picture.At(x, y) == white, inside) << "centre " << cx << "," << cy << " pixel " << x << "," << y;
      }
    }
    EXPECT_EQ(CountPixels(picture, white), expected);
    if (cx == 4 && cy == 4) {
      // This is 3 + 5 + 7 + 7 + 7 + 5 + 3, the disc with nothing cut off.
      EXPECT_EQ(expected, 37);
    }
  }
}

// The disc as seven runs drawn with the pen's move-to and line-to.
void DrawDiscAsLines(Picture& picture, int x, int y) {
  for (int row = 0; row < 7; ++row) {
    // The widths come from Picture's own table, so this checks how the runs are written and
    // clipped. The shape itself is checked through InDisc.
    const int half = Picture::kDiscHalfWidths[row];
    picture.MoveTo(x - half, y - 3 + row);
    picture.LineTo(x + half + 1, y - 3 + row);
  }
}

// Random discs in every pen mode over random pixels, most of them across an edge
// or a corner: the disc primitive writes exactly what the line-based drawing
// writes, and every pixel it changes lies in an area it recorded.
TEST(Picture, DiscPrimitiveMatchesLineDrawingAtEveryEdge) {
  constexpr int kWidth = 23, kHeight = 17;
  Pcg32 generator;
  generator.Seed(7);
  for (int trial = 0; trial < 2000; ++trial) {
    Picture byDisc(kWidth, kHeight);
    Picture byLines(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
      // Both pictures get the same random start, so the modes that combine with the old pixel can
      // be compared. The mask keeps the top byte zero.
      for (int x = 0; x < kWidth; ++x) byDisc.Row(y)[x] = byLines.Row(y)[x] = generator.Next() & 0xFFFFFFu;
    }
    // Relies on the four pen modes being numbered 0 to 3.
    const auto mode = static_cast<TPenMode>(generator.Below(4));
    const TColor colour = generator.Next() & 0xFFFFFFu;
    // Centres from 5 outside each edge to 5 inside it, and some in the middle.
    const int x = generator.Below(2) ? generator.Below(11) - 5 : kWidth - 6 + generator.Below(11);
    // One trial in three takes any row inside the picture. The others take -5 to 5 or, with a
    // height of 17, 11 to 21.
    const int y = trial % 3 == 0 ? generator.Below(kHeight) : (generator.Below(2) ? generator.Below(11) - 5
                                                                                 : kHeight - 6 + generator.Below(11));
    for (Picture* picture : {&byDisc, &byLines}) {
      picture->SetPenMode(mode);
      picture->SetPenColour(colour);
    }
    byDisc.FillDisc(x, y);
    DrawDiscAsLines(byLines, x, y);
    // Starts inside out and therefore empty, so the first union gives just the first pixel's
    // square.
    Rect touched{kWidth, kHeight, 0, 0};
    for (int py = 0; py < kHeight; ++py) {
      for (int px = 0; px < kWidth; ++px) {
        ASSERT_EQ(byDisc.At(px, py), byLines.At(px, py))
            << "disc at " << x << "," << y << " mode " << int{mode} << ", pixel " << px << "," << py;
        // A pixel of the disc counts even if the pen happened to leave its value as it was. Only
        // the no-op pen expects no area at all.
        if (InDisc(px - x, py - y) && mode != pmNop) touched = Union(touched, {px, py, px + 1, py + 1});
      }
    }
    const std::vector<Rect> recorded(byDisc.ChangedRects().begin(), byDisc.ChangedRects().end());
    const std::vector<Rect> expected = touched.Empty() ? std::vector<Rect>{} : std::vector<Rect>{touched};
    ASSERT_EQ(recorded, expected) << "disc at " << x << "," << y << ": one area, just around what it wrote";
  }
}

TEST(Picture, RecordsTheRectanglesItChanged) {
  Picture picture(100, 100);
  picture.SetPenColour(RGBColour(9, 9, 9));
  DrawPlotDisc(picture, 10, 10);
  DrawPlotDisc(picture, 50, 98);
  // Right and bottom are one past the last pixel: a centre of 10 covers 7 to 13 and gives 7 and
  // 14. The second disc would reach down to 101 and is cut at the picture's height of 100.
  const std::vector<Rect> expected = {{7, 7, 14, 14}, {47, 95, 54, 100}};
  EXPECT_EQ(std::vector<Rect>(picture.ChangedRects().begin(), picture.ChangedRects().end()), expected);

  // Empties the list, so that the check below sees only what the no-op pen did.
  picture.ForgetChanges();
  picture.SetPenMode(pmNop);
  DrawPlotDisc(picture, 30, 30);
  EXPECT_TRUE(picture.ChangedRects().empty()) << "a no-op pen changes nothing";

  picture.MarkChanged({-5, -5, 3, 2});
  // The marked area is clipped to the picture before it is stored.
  EXPECT_EQ(picture.ChangedRects().back(), (Rect{0, 0, 3, 2}));
}

TEST(Picture, ChangedListFoldsIntoOneRectangleWhenFull) {
  // Discs 8 pixels apart never touch, so each one needs a rectangle of its own.
  const int discs = static_cast<int>(Picture::kMaxChangedRects) + 1;
  Picture picture(8 * discs + 8, 10);
  picture.SetPenColour(RGBColour(1, 2, 3));
  // A disc is 7 wide and the step is 8, which leaves one free column between neighbours. This many
  // discs fill the list exactly.
  for (int i = 0; i < discs - 1; ++i) DrawPlotDisc(picture, 5 + 8 * i, 4);
  EXPECT_EQ(picture.ChangedRects().size(), Picture::kMaxChangedRects);
  DrawPlotDisc(picture, 5 + 8 * (discs - 1), 4);
  ASSERT_EQ(picture.ChangedRects().size(), 1u);
  // The fold spans all the discs: left 5 - 3 = 2, top 4 - 3 = 1, right the last centre plus 4,
  // bottom 4 + 4 = 8.
  EXPECT_EQ(picture.ChangedRects()[0], (Rect{2, 1, 5 + 8 * (discs - 1) + 4, 8}));
}

TEST(Picture, BorrowedPixelsWithStride) {
  // Three rows of 6 pixels for a picture 4 wide, so each row ends in two pixels of padding and row
  // 1 starts at index 6. The vector must outlive the picture that draws in it.
  std::vector<Pixel> memory(6 * 3, 0xAAAAAAAAu);
  Picture picture(4, 3, memory.data(), 6);
  picture.SetPenColour(RGBColour(0, 0, 255));
  picture.MoveTo(-1, 1);
  // The line starts left of the picture and ends beyond its right edge and the stride, so it has
  // to be cut to columns 0 to 3.
  picture.LineTo(10, 1);
  EXPECT_EQ(memory[6 + 0], MakePixel(0, 0, 255));
  EXPECT_EQ(memory[6 + 3], MakePixel(0, 0, 255));
  EXPECT_EQ(memory[6 + 4], 0xAAAAAAAAu) << "padding beyond the width stays untouched";
  EXPECT_EQ(memory[0], 0xAAAAAAAAu);
}

}  // namespace
}  // namespace parqueta
