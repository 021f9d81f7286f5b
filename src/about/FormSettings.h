#pragma once

#include <string>

namespace parqueta {

// The fonts of the About box; a backend makes each from its description.
enum class AboutFont { Default, Heading, Credit, Contact, Link };

struct AboutFontDescription {
  const char* face;
  int pixelHeight;  // character height, without internal leading
  bool bold;
  bool underline;
};

AboutFontDescription DescribeFont(AboutFont font);

// One control of the About box: where it is, how big, what it says.
struct AboutControl {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::string text;
  AboutFont font = AboutFont::Default;
};

// What the About box needs from a platform.
class AboutHost {
 public:
  virtual ~AboutHost() = default;
  // Width in pixels of text drawn in that font.
  virtual int TextWidth(AboutFont font, const std::string& text) = 0;
  // Height in pixels of a line of text in that font.
  virtual int TextHeight(AboutFont font) = 0;
  // Sets the window's outer height and returns the client height that leaves.
  virtual int SetOuterHeight(int height) = 0;
  virtual void FocusCloseButton() = 0;
  // The version line to show.
  virtual std::string VersionLine() = 0;
  // Hands a link to the system's handler for it; the outcome is not examined.
  virtual void OpenDocument(const std::string& target) = 0;
  // Closes the box, which ends the program.
  virtual void CloseBox() = 0;
};

// The About box's content, its layout arithmetic and what its links open; the
// backend makes the controls from this and calls the handlers.
class TFormSettings {
 public:
  static constexpr int kClientWidth = 437;
  static constexpr int kClientHeight = 582;  // as designed, before the show handler
  static constexpr int kOuterHeight = 616;
  static constexpr int kEnterKey = 13;

  TFormSettings();

  // Fills in the version, sets the height, focuses Close, sizes the links to their
  // text and centres everything.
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
  int ClientHeight = kClientHeight;

 private:
  static void SizeToText(AboutHost& host, AboutControl& label);
};

}  // namespace parqueta
