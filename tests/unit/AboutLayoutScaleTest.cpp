/*
 * Checks how the About box grows with the display's dpi, from single numbers up to the whole form,
 * then how that dpi is chosen and where the box is placed. Forms built with different LayoutScales
 * are compared number by number against the 96 dpi design, which relies on Controls listing the
 * controls in the same order in every form. A stub host with fixed text sizes stands in for real
 * fonts when the form is shown.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "about/AboutGeometry.h"
#include "about/DisplayDpi.h"
#include "about/FormSettings.h"
#include "about/LayoutScale.h"

namespace parqueta {
namespace {

// Every control's left, top, width and height, and the form's client size.
std::vector<int> Numbers(TFormSettings& form) {
  // The client size goes first because the design test reads it back as numbers[0] and numbers[1];
  // four numbers for each control follow.
  std::vector<int> numbers{form.ClientWidth, form.ClientHeight};
  for (const AboutControl* control : form.Controls()) {
    numbers.insert(numbers.end(), {control->bounds.left, control->bounds.top, control->bounds.Width(),
                                   control->bounds.Height()});
  }
  return numbers;
}

TEST(AboutLayoutScale, EachNumberScalesOnItsOwnRoundedHalfUp) {
  struct Case {
    int dpi;
    int design;
    int scaled;
  };
  // The factor is dpi / 96. At 144, 437 gives 655.5 and becomes 656, while -3 gives -4.5 and
  // becomes -4, since halves go up and not away from zero. At 120, 13 gives 16.25 and becomes 16.
  // A dpi of 0 leaves the number unscaled.
  const Case cases[] = {
      {96, 437, 437}, {96, 0, 0},     {96, -5, -5},   {192, 437, 874}, {192, -5, -10},
      {144, 437, 656}, {144, 25, 38},  {144, 24, 36},  {144, 11, 17},   {144, -3, -4},
      {120, 13, 16},  {120, 14, 18},  {72, 437, 328}, {0, 437, 437},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LayoutScale(c.dpi).Apply(c.design), c.scaled) << c.design << " at " << c.dpi << " dpi";
  }
  // A rectangle keeps its size wherever it is: corner and size scale alike.
  EXPECT_EQ(LayoutScale(144).Apply(RectOfSize(63, 401, 75, 25)), RectOfSize(95, 602, 113, 38));
  // Both positions must give a width of 113. Scaling the right edges instead would make the width
  // depend on the place: 63 + 75 = 138 becomes 207, leaving 207 - 95 = 112, but 139 becomes 209,
  // leaving 209 - 96 = 113.
  EXPECT_EQ(LayoutScale(144).Apply(RectOfSize(64, 400, 75, 25)), RectOfSize(96, 600, 113, 38));
}

TEST(AboutLayoutScale, TheFormAt96DpiIsTheDesignAndAt192EverythingDoubles) {
  TFormSettings design;
  TFormSettings at96{LayoutScale(96)};
  TFormSettings at192{LayoutScale(192)};
  TFormSettings at144{LayoutScale(144)};
  const std::vector<int> numbers = Numbers(design);
  EXPECT_EQ(Numbers(at96), numbers);
  EXPECT_EQ(numbers[0], 437);
  EXPECT_EQ(numbers[1], 582);

  std::vector<int> doubled;
  std::vector<int> halfAgain;
  for (int number : numbers) {
    doubled.push_back(2 * number);
    halfAgain.push_back((3 * number + 1) / 2);  // 1.5 x, halves up (no number is negative)
  }
  EXPECT_EQ(Numbers(at192), doubled);
  EXPECT_EQ(Numbers(at144), halfAgain);

  for (AboutFont font : kAboutFonts) {
    const int height = DescribeFont(font).pixelHeight;
    EXPECT_EQ(at96.FontPixelHeight(font), height);
    EXPECT_EQ(at192.FontPixelHeight(font), 2 * height);
    EXPECT_EQ(at144.FontPixelHeight(font), (3 * height + 1) / 2);
  }
}

TEST(AboutLayoutScale, AtTwiceTheDpiTheShownBoxIsTwiceTheSize) {
  // A host whose text measures twice as wide and high at 192 dpi, as a real
  // font at twice the pixel size nearly does.
  class Host : public AboutHost {
   public:
    explicit Host(int factor) : factor_(factor) {}
    TextExtent MeasureText(AboutFont, const std::string& text) override {
      // The width depends only on the length of the text, 7 pixels a byte times the factor, so the
      // results do not vary with the fonts installed.
      const int advance = factor_ * 7 * static_cast<int>(text.size());
      return {advance, 0, advance};
    }
    int TextHeight(AboutFont) override { return factor_ * 15; }
    // Grants whatever height is asked for, so no screen limit distorts the comparison.
    int SetOuterHeight(int height) override { return height; }
    void FocusCloseButton() override {}
    std::optional<FileVersion> ReadFileVersion() override { return FileVersion{1, 1, 1, 1}; }
    void OpenDocument(const std::string&) override {}
    void CloseBox() override {}

   private:
    int factor_;
  };
  Host single(1);
  Host twice(2);
  TFormSettings at96;
  TFormSettings at192{LayoutScale(192)};
  at96.FormShow(single);
  at192.FormShow(twice);
  // Showing the form makes it taller than its design height of 582: by 34 here and by 68 at 192
  // dpi, where the design height is 1164.
  EXPECT_EQ(at96.ClientHeight, 616);
  EXPECT_EQ(at192.ClientHeight, 1232);
  const auto small = at96.Controls();
  const auto large = at192.Controls();
  for (std::size_t i = 0; i < small.size(); ++i) {
    // Centred in twice the width: the same place, doubled, give or take the
    // half pixel the smaller box rounded away.
    EXPECT_NEAR(large[i]->bounds.left, 2 * small[i]->bounds.left, 1) << small[i]->name;
    EXPECT_EQ(large[i]->bounds.top, 2 * small[i]->bounds.top) << small[i]->name;
    EXPECT_EQ(large[i]->bounds.Width(), 2 * small[i]->bounds.Width()) << small[i]->name;
    EXPECT_EQ(large[i]->bounds.Height(), 2 * small[i]->bounds.Height()) << small[i]->name;
  }
}

TEST(AboutLayoutScale, DpiComesFromTheSettingElseThePhysicalSize) {
  struct Setting {
    const char* text;
    std::optional<int> dpi;
  };
  // Surrounding spaces are allowed and fractions are rounded, 96.5 to 97. The range ends at 960,
  // and 0.6 is refused rather than rounded up to 1. Digits are needed on both sides of a point,
  // and exponents are refused.
  const Setting settings[] = {
      {"192", 192}, {"144.0", 144}, {" 120 ", 120}, {"96.5", 97}, {"960", 960},
      {"", std::nullopt}, {"abc", std::nullopt}, {"192dpi", std::nullopt}, {"0", std::nullopt},
      {"-96", std::nullopt}, {"961", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
      {"0.6", std::nullopt}, {".5", std::nullopt}, {"96.", std::nullopt}, {"960.5", std::nullopt}, {"1e2", std::nullopt},
  };
  for (const Setting& s : settings) EXPECT_EQ(ParseDpiSetting(s.text), s.dpi) << '"' << s.text << '"';

  struct Physical {
    int pixels, millimetres, dpi;
  };
  // The raw figure is pixels * 25.4 / millimetres, and each result here is a multiple of 24: 2560
  // * 25.4 / 600 is 108.4, just past the midpoint of 96 and 120. A zero in either measure gives
  // 96.
  const Physical screens[] = {
      {1024, 271, 96},   // 96.0
      {1024, 260, 96},   // Xvfb's 100 dpi
      {1920, 508, 96},   // 96
      {3840, 508, 192},  // 192
      {2880, 508, 144},  // 144
      {2560, 600, 120},  // 108.4, nearer 120 than 96
      {1024, 500, 48},   // 52: the display's own figure, which the box does not go below 96 for
      {1024, 0, 96},     // size unknown
      {0, 300, 96},
  };
  for (const Physical& p : screens) {
    EXPECT_EQ(DpiFromPhysicalSize(p.pixels, p.millimetres), p.dpi) << p.pixels << " px in " << p.millimetres << " mm";
  }

  EXPECT_EQ(ChooseAboutDpi(192, 1024, 271), 192) << "the setting wins";
  EXPECT_EQ(ChooseAboutDpi(std::nullopt, 3840, 508), 192);
  EXPECT_EQ(ChooseAboutDpi(72, 1024, 271), 96) << "never below the design";
  // The same screen gives 48 from DpiFromPhysicalSize above, so the floor of 96 belongs to
  // ChooseAboutDpi.
  EXPECT_EQ(ChooseAboutDpi(std::nullopt, 1024, 500), 96);
}

TEST(AboutLayoutScale, TheBoxIsCentredOnTheMonitorAndKeptOnIt) {
  struct Case {
    Rect monitor;
    int left, top;
  };
  // Half the spare room is rounded down before the monitor's corner is added: (1024 - 437) / 2 is
  // 293, and -1024 + 293 = -731. Where the box is larger than the monitor the offset would be
  // negative, (600 - 616) / 2 = -8, and the monitor's own edge is used.
  const Case cases[] = {
      {RectOfSize(0, 0, 1280, 1024), 421, 204},
      {RectOfSize(1024, 100, 800, 768), 1205, 176},
      {RectOfSize(-1024, 0, 1024, 768), -731, 76},
      {RectOfSize(0, 0, 800, 600), 181, 0},  // too tall: the top stays on the monitor
      {RectOfSize(0, 0, 400, 300), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CentredOn(c.monitor, 437, 616), RectOfSize(c.left, c.top, 437, 616))
        << c.monitor.left << "," << c.monitor.top;
  }
}

}  // namespace
}  // namespace parqueta
