/*
 * Checks the about box's contents, layout and reactions without a real window. TFormSettings holds
 * the controls, which start at the places given in the design table; FormShow then fits them to
 * their text and centres them, asking an AboutHost for text sizes, the file version and the window
 * height. FakeAboutHost answers with simple arithmetic and records the requested actions in order.
 * Tests that look at fitted sizes therefore call FormShow first, while the table, font and link
 * tests work on a form that has not been shown.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "about/AboutContent.h"
#include "about/AboutFocus.h"
#include "about/FormSettings.h"

namespace parqueta {
namespace {

// Text is as wide as its bytes times a per-font advance, so widths are easy to
// predict and differ between fonts; the ink stays inside the advance unless a
// test gives a text ink of its own. Font heights grow with the form's scale.
class FakeAboutHost : public AboutHost {
 public:
  std::vector<std::string> calls;
  int frameHeight = 34;  // caption and borders
  std::optional<FileVersion> version = FileVersion{1, 1, 1, 1};
  // An entry here replaces the computed extent for exactly that text, whatever the font, and is
  // returned without scaling.
  std::map<std::string, TextExtent> ink;  // by text
  // Left at its default in these tests, where it changes nothing: the expected widths are plain
  // byte counts times the advance.
  LayoutScale scale;

  static int Advance(AboutFont font) {
    switch (font) {
      case AboutFont::Heading: return 12;
      case AboutFont::Credit: return 10;
      case AboutFont::Contact: return 6;
      // So large that measuring a link with its own font would show at once: the 22-byte mail
      // address would come out 2178 wide instead of 132.
      case AboutFont::Link: return 99;  // never used for measuring
      case AboutFont::Default: break;
    }
    return 5;
  }
  TextExtent MeasureText(AboutFont font, const std::string& text) override {
    if (const auto found = ink.find(text); found != ink.end()) return found->second;
    const int advance = scale.Apply(Advance(font)) * static_cast<int>(text.size());
    // The three numbers are the advance, the left edge of the ink and its right edge, counted from
    // the pen's starting point.
    return {advance, 0, advance};
  }
  int TextHeight(AboutFont font) override { return scale.Apply(DescribeFont(font).pixelHeight + 2); }
  // Takes the height of the whole window and returns what is left inside the frame. 616 - 34 gives
  // 582, the panel's designed height.
  int SetOuterHeight(int height) override {
    calls.push_back("SetOuterHeight " + std::to_string(height));
    return height - frameHeight;
  }
  void FocusCloseButton() override { calls.push_back("FocusClose"); }
  std::optional<FileVersion> ReadFileVersion() override {
    calls.push_back("ReadFileVersion");
    return version;
  }
  void OpenDocument(const std::string& target) override { calls.push_back("Open " + target); }
  void CloseBox() override { calls.push_back("Close"); }
};

// Left, top, width, height: the numbers the box's design speaks in.
struct Box {
  int left, top, width, height;
  bool operator==(const Box&) const = default;
};
Box BoxOf(const AboutControl& control) {
  return {control.bounds.left, control.bounds.top, control.bounds.Width(), control.bounds.Height()};
}
// Lets a failed EXPECT_EQ print both boxes in readable form. GoogleTest finds the operator because
// it stands in the same namespace as Box.
std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << box.left << "," << box.top << " " << box.width << "x" << box.height;
}

TEST(FormSettings, TheTableHoldsEveryControlWithItsKindPlaceAndText) {
  struct Row {
    const char* name;
    AboutControlKind kind;
    Box designed;
    std::string_view text;
    AboutFont font;
  };
  // Labels have no designed size, since theirs comes from the measured text when the box is shown.
  // The order of the rows matters too, as the controls are compared with them by index.
  const Row rows[] = {
      {"PanelBase", AboutControlKind::Panel, {0, 0, 437, 582}, "", AboutFont::Default},
      {"Image1", AboutControlKind::Image, {64, 64, 315, 214}, "", AboutFont::Default},
      {"Label1", AboutControlKind::Label, {72, 16, 0, 0}, about::kHeading, AboutFont::Heading},
      {"Label2", AboutControlKind::Label, {112, 296, 0, 0}, about::kCredit, AboutFont::Credit},
      {"LabelCopyright", AboutControlKind::Label, {184, 328, 0, 0}, about::kCopyright, AboutFont::Default},
      {"LabelVersionMessage", AboutControlKind::Label, {168, 352, 0, 0}, "Version n.n Release n.n",
       AboutFont::Default},
      {"LabelContact", AboutControlKind::Label, {56, 376, 0, 0}, about::kContactLine, AboutFont::Contact},
      {"EditEmail", AboutControlKind::LinkEdit, {192, 400, 121, 21}, "", AboutFont::Link},
      {"EditWeb", AboutControlKind::LinkEdit, {192, 424, 121, 21}, "", AboutFont::Link},
      {"ButtonClose", AboutControlKind::Button, {184, 541, 75, 25}, "Close", AboutFont::Default},
  };
  TFormSettings form;
  const auto controls = form.Controls();
  // Fatal, because the loop below uses the control's index on rows and would read past its end if
  // there were more controls.
  ASSERT_EQ(controls.size(), std::size(rows));
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const AboutControl& control = *controls[i];
    const Row& row = rows[i];
    EXPECT_STREQ(control.name, row.name);
    EXPECT_EQ(control.kind, row.kind) << row.name;
    EXPECT_EQ(BoxOf(control), row.designed) << row.name;
    EXPECT_EQ(control.text, row.text) << row.name;
    EXPECT_EQ(control.font, row.font) << row.name;
  }
  EXPECT_EQ(&form.ButtonClose, controls.back()) << "the named members are the table's controls";
}

TEST(FormSettings, FocusWalksTheLinksThenCloseInTheTablesOrder) {
  // The backends create the controls in the table's order, and Windows's Tab
  // follows creation order: the two must agree.
  std::vector<std::string> focusable;
  for (const AboutControlDesign& design : kAboutControlTable) {
    if (design.kind == AboutControlKind::LinkEdit || design.kind == AboutControlKind::Button) {
      focusable.push_back(design.name);
    }
  }
  std::vector<std::string> tabOrder;
  for (AboutFocusable control : kAboutTabOrder) tabOrder.push_back(FocusableName(control));
  // This comparison fixes the order itself; the next one ties the order of creation to it.
  // Comparing just the two lists with each other would let them change together unnoticed.
  EXPECT_EQ(tabOrder, (std::vector<std::string>{"EditEmail", "EditWeb", "ButtonClose"}));
  EXPECT_EQ(focusable, tabOrder);
}

TEST(FormSettings, FontsNameTheDesignedFaceFirstAndEndInAGenericFamily) {
  struct Row {
    AboutFont font;
    std::string_view face;
    std::string_view generic;
    int pixelHeight;
    bool bold, underline;
  };
  const Row rows[] = {
      {AboutFont::Default, "MS Sans Serif", "sans-serif", 11, false, false},
      {AboutFont::Heading, "Times New Roman", "serif", 24, true, false},
      {AboutFont::Credit, "Comic Sans MS", "cursive", 21, true, false},
      {AboutFont::Contact, "MS Sans Serif", "sans-serif", 13, false, false},
      {AboutFont::Link, "MS Sans Serif", "sans-serif", 13, false, true},
  };
  for (const Row& row : rows) {
    const AboutFontDescription description = DescribeFont(row.font);
    // At least two entries, so the designed face and the generic fallback are separate names.
    // Faces between them are not checked.
    ASSERT_GE(description.faces.size(), 2u);
    EXPECT_EQ(description.faces.front(), row.face);
    EXPECT_EQ(description.faces.back(), row.generic);
    EXPECT_EQ(description.pixelHeight, row.pixelHeight) << row.face;
    EXPECT_EQ(description.bold, row.bold) << row.face;
    EXPECT_EQ(description.underline, row.underline) << row.face;
  }
}

TEST(FormSettings, ShowReadsTheVersionSetsTheHeightAndFocusesClose) {
  FakeAboutHost host;
  TFormSettings form;
  form.FormShow(host);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"ReadFileVersion", "SetOuterHeight 616", "FocusClose"}));
  EXPECT_EQ(form.LabelVersionMessage.text, "Version 1.1 Release 1.1");

  FakeAboutHost other;
  // Four different numbers show which field goes where; with 1, 1, 1, 1 a swapped pair would go
  // unseen.
  other.version = FileVersion{2, 0, 3, 15};
  TFormSettings second;
  second.FormShow(other);
  EXPECT_EQ(second.LabelVersionMessage.text, "Version 2.0 Release 3.15");
}

TEST(FormSettings, AProgramWithoutAVersionSaysSo) {
  FakeAboutHost host;
  host.version.reset();
  TFormSettings form;
  form.FormShow(host);
  EXPECT_EQ(form.LabelVersionMessage.text, "Version number not available.");
  // The message has 29 bytes at an advance of 5, so 145. The designed text "Version n.n Release
  // n.n" has 23 and would give 115, which shows that fitting happens after the text is replaced.
  EXPECT_EQ(form.LabelVersionMessage.bounds.Width(), 5 * 29) << "sized to the text it shows";
}

TEST(FormSettings, LinksAreAsWideAsTheirTextAndEverythingIsCentred) {
  FakeAboutHost host;
  TFormSettings form;
  form.FormShow(host);

  EXPECT_EQ(form.EditEmail.text, "hello@parqueta.example");
  EXPECT_EQ(form.EditEmail.bounds.Width(), 6 * 22) << "measured with the contact line's font";
  EXPECT_EQ(form.EditWeb.text, "http://parqueta.example/");
  EXPECT_EQ(form.EditWeb.bounds.Width(), 6 * 24);

  for (const AboutControl* control : form.Controls()) {
    // The panel fills the whole client area, so it is neither fitted nor centred.
    if (control->kind == AboutControlKind::Panel) continue;
    // 437 is the designed client width and the division rounds down. The image moves from its
    // designed 64 to (437 - 315) / 2 = 61, and the button from 184 to 181.
    EXPECT_EQ(control->bounds.left, (437 - control->bounds.Width()) / 2) << control->name;
    EXPECT_EQ(control->textLeft, 0) << control->name;
  }
  EXPECT_EQ(BoxOf(form.Image1), (Box{61, 64, 315, 214}));
  EXPECT_EQ(form.Label1.bounds.Width(), 12 * static_cast<int>(std::string(about::kHeading).size()));
  EXPECT_EQ(form.Label1.bounds.Height(), 26);
  EXPECT_EQ(form.ButtonClose.bounds.left, 181);
}

TEST(FormSettings, LabelsShowTheWholeInkOfTheirText) {
  struct Case {
    const char* name;
    TextExtent extent;
    int width;
    int textLeft;
  };
  // The width reaches from the leftmost of pen and ink to the rightmost of advance and ink. For
  // "both" that is -2 to 275, so 277, and the text moves right by 2 to bring its first glyph
  // inside. Ink that starts right of the pen does not narrow the label.
  const Case cases[] = {
      {"ink inside the advance", {270, 1, 268}, 270, 0},
      {"a script face's last glyph leans past the advance", {270, 2, 276}, 276, 0},
      {"the first glyph inks left of the pen", {270, -3, 269}, 273, 3},
      {"both", {270, -2, 275}, 277, 2},
      {"no ink at all (spaces)", {30, 0, 0}, 30, 0},
  };
  for (const Case& c : cases) {
    const LabelFit fit = FitLabel(c.extent);
    EXPECT_EQ(fit.width, c.width) << c.name;
    EXPECT_EQ(fit.textLeft, c.textLeft) << c.name;
  }

  // In the box: the credit line's label covers the overhang and is centred by
  // its whole width, with its text moved right of a left overhang.
  FakeAboutHost host;
  host.ink[about::kCredit] = {270, -2, 275};
  TFormSettings form;
  form.FormShow(host);
  EXPECT_EQ(form.Label2.bounds.Width(), 277);
  EXPECT_EQ(form.Label2.textLeft, 2);
  EXPECT_EQ(form.Label2.bounds.left, (437 - 277) / 2);
}

TEST(FormSettings, CloseKeepsItsDistanceFromTheBottom) {
  // The outer height stays 616, so the frame decides the client height: 582, 586 or 576. The
  // button has to follow that result, not the designed 582.
  for (int frame : {34, 30, 40}) {
    FakeAboutHost host;
    host.frameHeight = frame;
    TFormSettings form;
    form.FormShow(host);
    EXPECT_EQ(form.ClientHeight, 616 - frame);
    EXPECT_EQ(form.PanelBase.bounds.Height(), 616 - frame);
    EXPECT_EQ(form.ClientHeight - form.ButtonClose.bounds.bottom, 16) << frame;
  }
}

TEST(FormSettings, ResizingGrowsThePanelAndMovesCloseWithTheBottom) {
  FakeAboutHost host;
  TFormSettings form;
  form.FormShow(host);
  const int closeLeft = form.ButtonClose.bounds.left;
  // Centring again would put the 75-wide button at (1024 - 75) / 2 = 474; it has to stay at 181
  // while its top moves to 699.
  form.FormResize(1024, 740);
  EXPECT_EQ(form.PanelBase.bounds.Width(), 1024);
  EXPECT_EQ(form.PanelBase.bounds.Height(), 740);
  EXPECT_EQ(form.ButtonClose.bounds.top, 740 - 16 - 25);
  EXPECT_EQ(form.ButtonClose.bounds.left, closeLeft) << "anchored left, not re-centred";
  // Going back to the designed size has to give the designed top again, 582 - 16 - 25 = 541, so
  // repeated resizing leaves no drift.
  form.FormResize(437, 582);
  EXPECT_EQ(form.ButtonClose.bounds.top, 541);
}

TEST(FormSettings, LinksOpenOnClickAndOnEnterOnly) {
  const std::string mail = "Open mailto:Parqueta Studio <hello@parqueta.example> ?subject=Parqueta";
  const std::string web = "Open http://parqueta.example/";
  FakeAboutHost host;
  TFormSettings form;
  form.EditEmailClick(host);
  form.EditEmailKeyUp(host, 13);
  form.EditEmailKeyUp(host, 32);
  form.EditEmailKeyUp(host, 27);
  form.EditWebClick(host);
  form.EditWebKeyUp(host, 13);
  form.EditWebKeyUp(host, 9);
  // Seven calls leave four entries: each click and each Enter (13) opens its link, while Space
  // (32), Escape (27) and Tab (9) do nothing.
  EXPECT_EQ(host.calls, (std::vector<std::string>{mail, mail, web, web}));
  form.ButtonCloseClick(host);
  EXPECT_EQ(host.calls.back(), "Close");
}

}  // namespace
}  // namespace parqueta
