#pragma once

#include <array>
#include <string>

#include "AboutContent.h"
#include "AboutFontList.h"
#include "AboutGeometry.h"
#include "engine/Rect.h"

namespace parqueta {

enum class AboutControlKind { Panel, Image, Label, LinkEdit, Button };

// One control as the box was designed: its place at 96 dpi in client pixels,
// before the show handler sizes and centres it. A label's size comes from its
// text, so the table gives it none.
struct AboutControlDesign {
  const char* name;
  AboutControlKind kind;
  Rect bounds;
  const char* text;
  AboutFont font;
};

// Every control of the box in creation order, which is also the order Tab
// walks the ones that take the focus. The panel comes first: it is the parent
// of all the others.
inline constexpr std::array<AboutControlDesign, 10> kAboutControlTable{{
    {"PanelBase", AboutControlKind::Panel, RectOfSize(0, 0, 437, 582), "", AboutFont::Default},
    {"Image1", AboutControlKind::Image, RectOfSize(64, 64, 315, 214), "", AboutFont::Default},
    {"Label1", AboutControlKind::Label, RectOfSize(72, 16, 0, 0), about::kHeading, AboutFont::Heading},
    {"Label2", AboutControlKind::Label, RectOfSize(112, 296, 0, 0), about::kCredit, AboutFont::Credit},
    {"LabelCopyright", AboutControlKind::Label, RectOfSize(184, 328, 0, 0), about::kCopyright, AboutFont::Default},
    {"LabelVersionMessage", AboutControlKind::Label, RectOfSize(168, 352, 0, 0), about::kVersionDesignText,
     AboutFont::Default},
    {"LabelContact", AboutControlKind::Label, RectOfSize(56, 376, 0, 0), about::kContactLine, AboutFont::Contact},
    {"EditEmail", AboutControlKind::LinkEdit, RectOfSize(192, 400, 121, 21), "", AboutFont::Link},
    {"EditWeb", AboutControlKind::LinkEdit, RectOfSize(192, 424, 121, 21), "", AboutFont::Link},
    {"ButtonClose", AboutControlKind::Button, RectOfSize(184, 541, 75, 25), about::kCloseCaption, AboutFont::Default},
}};

// One control of the shown box: where it is, what it says.
struct AboutControl {
  const char* name = "";
  AboutControlKind kind = AboutControlKind::Label;
  Rect bounds;
  std::string text;
  AboutFont font = AboutFont::Default;
  // Where the text's pen starts, from the control's left edge: right of 0 when
  // the first glyph's ink reaches left of its origin.
  int textLeft = 0;
};

}  // namespace parqueta
