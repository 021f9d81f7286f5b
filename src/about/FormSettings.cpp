#include "FormSettings.h"

#include "AboutContent.h"

namespace parqueta {

namespace {

AboutControl Control(int left, int top, int width, int height, std::string text, AboutFont font) {
  return {left, top, width, height, std::move(text), font};
}

void CentreIn(AboutControl& control, int containerWidth) {
  control.left = (containerWidth - control.width) / 2;
}

}  // namespace

AboutFontDescription DescribeFont(AboutFont font) {
  switch (font) {
    case AboutFont::Heading:
      return {"Times New Roman", 24, true, false};
    case AboutFont::Credit:
      return {"Comic Sans MS", 21, true, false};
    case AboutFont::Contact:
      return {"MS Sans Serif", 13, false, false};
    case AboutFont::Link:
      return {"MS Sans Serif", 13, false, true};
    case AboutFont::Default:
      break;
  }
  return {"MS Sans Serif", 11, false, false};
}

TFormSettings::TFormSettings()
    : PanelBase(Control(0, 0, kClientWidth, kClientHeight, "", AboutFont::Default)),
      Image1(Control(64, 64, 315, 214, "", AboutFont::Default)),
      Label1(Control(72, 16, 0, 0, about::kHeading, AboutFont::Heading)),
      Label2(Control(112, 296, 0, 0, about::kCredit, AboutFont::Credit)),
      LabelCopyright(Control(184, 328, 0, 0, about::kCopyright, AboutFont::Default)),
      LabelVersionMessage(Control(168, 352, 0, 0, about::kVersionDesignText, AboutFont::Default)),
      LabelContact(Control(56, 376, 0, 0, about::kContactLine, AboutFont::Contact)),
      EditEmail(Control(192, 400, 121, 21, "", AboutFont::Link)),
      EditWeb(Control(192, 424, 121, 21, "", AboutFont::Link)),
      ButtonClose(Control(184, 541, 75, 25, about::kCloseCaption, AboutFont::Default)) {}

std::string TFormSettings::MailLink() {
  // The space before "?subject=" is part of the link as mail programs have always
  // been given it.
  return std::string("mailto:") + about::kContactName + " <" + about::kContactAddress + "> ?subject=Parqueta";
}

std::string TFormSettings::WebLink() { return about::kWebSite; }

void TFormSettings::SizeToText(AboutHost& host, AboutControl& label) {
  label.width = host.TextWidth(label.font, label.text);
  label.height = host.TextHeight(label.font);
}

void TFormSettings::FormResize(int clientWidth, int clientHeight) {
  // Close is anchored to the bottom edge: it keeps its distance from it.
  const int closeGap = ClientHeight - (ButtonClose.top + ButtonClose.height);
  ClientHeight = clientHeight;
  PanelBase.width = clientWidth;
  PanelBase.height = clientHeight;
  ButtonClose.top = clientHeight - closeGap - ButtonClose.height;
}

void TFormSettings::FormShow(AboutHost& host) {
  // Labels size themselves to their text, so every one is measured first.
  for (AboutControl* label : {&Label1, &Label2, &LabelCopyright, &LabelContact}) SizeToText(host, *label);

  LabelVersionMessage.text = host.VersionLine();
  SizeToText(host, LabelVersionMessage);

  FormResize(PanelBase.width, host.SetOuterHeight(kOuterHeight));

  host.FocusCloseButton();

  // The links are exactly as wide as their text in the contact line's font.
  EditEmail.text = about::kContactAddress;
  EditEmail.width = host.TextWidth(LabelContact.font, EditEmail.text);
  EditWeb.text = about::kWebSite;
  EditWeb.width = host.TextWidth(LabelContact.font, EditWeb.text);

  for (AboutControl* control : {&Label1, &Image1, &Label2, &LabelCopyright, &LabelVersionMessage, &LabelContact}) {
    CentreIn(*control, PanelBase.width);
  }
  CentreIn(EditEmail, kClientWidth);
  CentreIn(EditWeb, kClientWidth);
  CentreIn(ButtonClose, PanelBase.width);
}

}  // namespace parqueta
