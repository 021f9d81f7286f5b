#include <gtest/gtest.h>

#include <vector>

#include "about/AboutContent.h"
#include "about/FormSettings.h"

namespace parqueta {
namespace {

// Text is as wide as its bytes times a per-font advance, so widths are easy to
// predict and differ between fonts.
class FakeAboutHost : public AboutHost {
 public:
  std::vector<std::string> calls;
  int frameHeight = 34;  // caption and borders

  static int Advance(AboutFont font) {
    switch (font) {
      case AboutFont::Heading: return 12;
      case AboutFont::Credit: return 10;
      case AboutFont::Contact: return 6;
      case AboutFont::Link: return 99;  // never used for measuring
      case AboutFont::Default: break;
    }
    return 5;
  }
  int TextWidth(AboutFont font, const std::string& text) override {
    return Advance(font) * static_cast<int>(text.size());
  }
  int TextHeight(AboutFont font) override { return DescribeFont(font).pixelHeight + 2; }
  int SetOuterHeight(int height) override {
    calls.push_back("SetOuterHeight " + std::to_string(height));
    return height - frameHeight;
  }
  void FocusCloseButton() override { calls.push_back("FocusClose"); }
  std::string VersionLine() override {
    calls.push_back("VersionLine");
    return "Version 1.1 Release 1.1";
  }
  void OpenDocument(const std::string& target) override { calls.push_back("Open " + target); }
  void CloseBox() override { calls.push_back("Close"); }
};

TEST(FormSettings, ShowFillsTheVersionSetsTheHeightAndFocusesClose) {
  FakeAboutHost host;
  TFormSettings form;
  form.FormShow(host);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"VersionLine", "SetOuterHeight 616", "FocusClose"}));
  EXPECT_EQ(form.LabelVersionMessage.text, "Version 1.1 Release 1.1");
}

TEST(FormSettings, LinksAreAsWideAsTheirTextAndEverythingIsCentred) {
  FakeAboutHost host;
  TFormSettings form;
  form.FormShow(host);

  EXPECT_EQ(form.EditEmail.text, "hello@parqueta.example");
  EXPECT_EQ(form.EditEmail.width, 6 * 22) << "measured with the contact line's font";
  EXPECT_EQ(form.EditWeb.text, "http://parqueta.example/");
  EXPECT_EQ(form.EditWeb.width, 6 * 24);

  const AboutControl* centred[] = {&form.Label1,        &form.Image1,    &form.Label2,
                                   &form.LabelCopyright, &form.LabelVersionMessage,
                                   &form.LabelContact,  &form.EditEmail, &form.EditWeb,
                                   &form.ButtonClose};
  for (const AboutControl* control : centred) {
    EXPECT_EQ(control->left, (437 - control->width) / 2) << control->text;
  }
  EXPECT_EQ(form.Image1.left, 61);
  EXPECT_EQ(form.Label1.width, 12 * static_cast<int>(std::string(about::kHeading).size()));
  EXPECT_EQ(form.ButtonClose.left, 181);
}

TEST(FormSettings, CloseKeepsItsDistanceFromTheBottom) {
  for (int frame : {34, 30, 40}) {
    FakeAboutHost host;
    host.frameHeight = frame;
    TFormSettings form;
    form.FormShow(host);
    EXPECT_EQ(form.ClientHeight, 616 - frame);
    EXPECT_EQ(form.PanelBase.height, 616 - frame);
    EXPECT_EQ(form.ClientHeight - (form.ButtonClose.top + form.ButtonClose.height), 16) << frame;
  }
}

TEST(FormSettings, ResizingGrowsThePanelAndMovesCloseWithTheBottom) {
  FakeAboutHost host;
  TFormSettings form;
  form.FormShow(host);
  const int closeLeft = form.ButtonClose.left;
  form.FormResize(1024, 740);
  EXPECT_EQ(form.PanelBase.width, 1024);
  EXPECT_EQ(form.PanelBase.height, 740);
  EXPECT_EQ(form.ButtonClose.top, 740 - 16 - 25);
  EXPECT_EQ(form.ButtonClose.left, closeLeft) << "anchored left, not re-centred";
  form.FormResize(437, 582);
  EXPECT_EQ(form.ButtonClose.top, 541);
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
  EXPECT_EQ(host.calls, (std::vector<std::string>{mail, mail, web, web}));
  form.ButtonCloseClick(host);
  EXPECT_EQ(host.calls.back(), "Close");
}

}  // namespace
}  // namespace parqueta
