#pragma once

#include <array>
#include <optional>
#include <string>

#include "AboutControls.h"
#include "AboutFontList.h"
#include "LabelFit.h"
#include "LayoutScale.h"
#include "common/FileVersion.h"

namespace parqueta {

// What the About box needs from a platform.
class AboutHost {
 public:
  virtual ~AboutHost() = default;
  // How a line of text in that font measures.
  virtual TextExtent MeasureText(AboutFont font, const std::string& text) = 0;
  // Height in pixels of a line of text in that font.
  virtual int TextHeight(AboutFont font) = 0;
  // Sets the window's outer height and returns the client height that leaves.
  virtual int SetOuterHeight(int height) = 0;
  virtual void FocusCloseButton() = 0;
  // The running program's own file version; nothing when it carries none.
  virtual std::optional<FileVersion> ReadFileVersion() = 0;
  // Hands a link to the system's handler for it; the outcome is not examined.
  virtual void OpenDocument(const std::string& target) = 0;
  // Closes the box, which ends the program.
  virtual void CloseBox() = 0;
};

// The About box's content, its layout arithmetic and what its links open; the
// backend makes the controls from this and calls the handlers. Every size is
// in device pixels at the form's scale.
class TFormSettings {
 public:
  // As designed, at 96 dpi.
  static constexpr int kClientWidth = 437;
  static constexpr int kClientHeight = 582;  // before the show handler
  static constexpr int kOuterHeight = 616;
  static constexpr int kEnterKey = 13;

  explicit TFormSettings(LayoutScale scale = LayoutScale());

  // Fills in the version, sets the height, focuses Close, sizes the labels and
  // links to their text and centres everything.
  void FormShow(AboutHost& host);

  void EditEmailClick(AboutHost& host) { host.OpenDocument(MailLink()); }
  void EditEmailKeyUp(AboutHost& host, int key) {
    if (key == kEnterKey) EditEmailClick(host);
  }
  void EditWebClick(AboutHost& host) { host.OpenDocument(WebLink()); }
  void EditWebKeyUp(AboutHost& host, int key) {
    if (key == kEnterKey) EditWebClick(host);
  }
  void ButtonCloseClick(AboutHost& host) { host.CloseBox(); }
  // The panel fills the client area; Close keeps its distance from the bottom.
  void FormResize(int clientWidth, int clientHeight);

  static std::string MailLink();
  static std::string WebLink();

  const LayoutScale& Scale() const { return scale_; }
  // A font's character height at the form's scale.
  int FontPixelHeight(AboutFont font) const { return scale_.Apply(DescribeFont(font).pixelHeight); }
  // Every control in the order of kAboutControlTable.
  std::array<AboutControl*, kAboutControlTable.size()> Controls();

  AboutControl PanelBase;
  AboutControl Image1;
  AboutControl Label1;
  AboutControl Label2;
  AboutControl LabelCopyright;
  AboutControl LabelVersionMessage;
  AboutControl LabelContact;
  AboutControl EditEmail;
  AboutControl EditWeb;
  AboutControl ButtonClose;
  int ClientWidth;
  int ClientHeight;

 private:
  void SizeToText(AboutHost& host, AboutControl& label);
  void SetWidth(AboutControl& control, int width);
  void CentreIn(AboutControl& control, int containerWidth);

  LayoutScale scale_;
};

}  // namespace parqueta
