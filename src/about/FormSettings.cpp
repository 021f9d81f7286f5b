/*
 * Builds the About box's controls from the design table at one scale, then lays them out against
 * the real fonts and window. The constructor gives scaled design positions; FormShow replaces them
 * with measured ones through an AboutHost, calling FormResize on the way. Centring relies on the
 * widths set before it, so the order of steps in FormShow matters.
 */
#include "FormSettings.h"

#include <cstddef>

#include "AboutContent.h"

namespace parqueta {

namespace {

constexpr std::size_t IndexOf(std::string_view name) {
  for (std::size_t i = 0; i < kAboutControlTable.size(); ++i) {
    if (kAboutControlTable[i].name == name) return i;
  }
  // An unknown name gives the table's size, which makes at() in Make throw instead of reading past
  // the end.
  return kAboutControlTable.size();
}

AboutControl Make(std::string_view name, const LayoutScale& scale) {
  const AboutControlDesign& design = kAboutControlTable.at(IndexOf(name));
  return {design.name, design.kind, scale.Apply(design.bounds), design.text, design.font, 0};
}

}  // namespace

TFormSettings::TFormSettings(LayoutScale scale)
    : PanelBase(Make("PanelBase", scale)),
      Image1(Make("Image1", scale)),
      Label1(Make("Label1", scale)),
      Label2(Make("Label2", scale)),
      LabelCopyright(Make("LabelCopyright", scale)),
      LabelVersionMessage(Make("LabelVersionMessage", scale)),
      LabelContact(Make("LabelContact", scale)),
      EditEmail(Make("EditEmail", scale)),
      EditWeb(Make("EditWeb", scale)),
      ButtonClose(Make("ButtonClose", scale)),
      ClientWidth(scale.Apply(kClientWidth)),
      ClientHeight(scale.Apply(kClientHeight)),
      scale_(scale) {}

// Listed by hand, so a change to the order of kAboutControlTable has to be repeated here. The
// pointers refer to this object's own members and last only as long as it does.
std::array<AboutControl*, kAboutControlTable.size()> TFormSettings::Controls() {
  return {&PanelBase, &Image1,    &Label1,  &Label2, &LabelCopyright, &LabelVersionMessage,
          &LabelContact, &EditEmail, &EditWeb, &ButtonClose};
}

std::string TFormSettings::MailLink() {
  // The space before "?subject=" is part of the link as mail programs have always
  // been given it.
  return std::string("mailto:") + about::kContactName + " <" + about::kContactAddress + "> ?subject=Parqueta";
}

std::string TFormSettings::WebLink() { return about::kWebSite; }

void TFormSettings::SetWidth(AboutControl& control, int width) {
  control.bounds = Resized(control.bounds, width, control.bounds.Height());
}

// Moves the control sideways only. One wider than its container gets a negative left and sticks
// out on both sides: 457 in 437 gives -10.
void TFormSettings::CentreIn(AboutControl& control, int containerWidth) {
  control.bounds = MovedTo(control.bounds, (containerWidth - control.bounds.Width()) / 2, control.bounds.top);
}

void TFormSettings::SizeToText(AboutHost& host, AboutControl& label) {
  const LabelFit fit = FitLabel(host.MeasureText(label.font, label.text));
  label.bounds = Resized(label.bounds, fit.width, host.TextHeight(label.font));
  label.textLeft = fit.textLeft;
}

void TFormSettings::FormResize(int clientWidth, int clientHeight) {
  // Close is anchored to the bottom edge: it keeps its distance from it.
  const int closeGap = ClientHeight - ButtonClose.bounds.bottom;
  ClientWidth = clientWidth;
  ClientHeight = clientHeight;
  PanelBase.bounds = Resized(PanelBase.bounds, clientWidth, clientHeight);
  ButtonClose.bounds = MovedTo(ButtonClose.bounds, ButtonClose.bounds.left,
                               clientHeight - closeGap - ButtonClose.bounds.Height());
}

void TFormSettings::FormShow(AboutHost& host) {
  // Labels size themselves to their text, so every one is measured first.
  for (AboutControl* label : {&Label1, &Label2, &LabelCopyright, &LabelContact}) SizeToText(host, *label);

  // The version text replaces the design text before it is measured, or the label would be sized
  // for the wrong string.
  LabelVersionMessage.text = FileVersionText(host.ReadFileVersion());
  SizeToText(host, LabelVersionMessage);

  // The host answers with the client height left inside the frame, and the panel and Close are
  // fitted to that.
  FormResize(ClientWidth, host.SetOuterHeight(scale_.Apply(kOuterHeight)));

  host.FocusCloseButton();

  // The links are exactly as wide as their text in the contact line's font.
  EditEmail.text = about::kContactAddress;
  SetWidth(EditEmail, host.MeasureText(LabelContact.font, EditEmail.text).advance);
  EditWeb.text = about::kWebSite;
  SetWidth(EditWeb, host.MeasureText(LabelContact.font, EditWeb.text).advance);

  // Centring comes last because it halves the space left by the final widths.
  for (AboutControl* control : {&Label1, &Image1, &Label2, &LabelCopyright, &LabelVersionMessage, &LabelContact}) {
    CentreIn(*control, PanelBase.bounds.Width());
  }
  CentreIn(EditEmail, ClientWidth);
  CentreIn(EditWeb, ClientWidth);
  CentreIn(ButtonClose, PanelBase.bounds.Width());
}

}  // namespace parqueta
