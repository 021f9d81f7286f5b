#include "AboutBox.h"

#include <commctrl.h>
#include <windowsx.h>

#include <utility>

#include "Text.h"
#include "about/AboutContent.h"
#include "common/FileVersion.h"
#include "common/OpenDocument.h"
#include "resources/ResourceIds.h"

namespace parqueta::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"ParquetaAboutBox";
constexpr wchar_t kPanelClass[] = L"ParquetaPanel";
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr COLORREF kCream = RGB(255, 251, 240);
constexpr COLORREF kLinkBlue = RGB(0, 0, 255);

enum ControlId : int { kEmailId = 101, kWebId = 102, kCloseId = 103 };

int FontIndex(AboutFont font) { return static_cast<int>(font); }

bool RegisterClasses(HINSTANCE instance, WNDPROC windowProc, WNDPROC panelProc) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (!GetClassInfoExW(instance, kWindowClass, &windowClass)) {
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(PARQUETA_ICON_ID));
    windowClass.lpszClassName = kWindowClass;
    if (RegisterClassExW(&windowClass) == 0) return false;
  }
  WNDCLASSEXW panelClass{};
  panelClass.cbSize = sizeof panelClass;
  if (!GetClassInfoExW(instance, kPanelClass, &panelClass)) {
    panelClass.lpfnWndProc = panelProc;
    panelClass.hInstance = instance;
    panelClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    panelClass.lpszClassName = kPanelClass;
    if (RegisterClassExW(&panelClass) == 0) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<AboutBox> AboutBox::Create(Application& application) {
  if (!RegisterClasses(application.Instance(), &AboutBox::WindowProc, &AboutBox::PanelProc)) return nullptr;
  std::unique_ptr<AboutBox> box(new AboutBox(application));
  if (!box->CreateFonts()) return nullptr;
  box->creamBrush_.Reset(CreateSolidBrush(kCream));

  RECT outer = {0, 0, TFormSettings::kClientWidth, TFormSettings::kClientHeight};
  AdjustWindowRectEx(&outer, kWindowStyle, FALSE, WS_EX_CONTROLPARENT);
  const HWND window = CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, Widen(about::kCaption).c_str(),
                                      kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, outer.right - outer.left,
                                      outer.bottom - outer.top, nullptr, nullptr, application.Instance(),
                                      box.get());
  if (window == nullptr) return nullptr;
  box->window_.Reset(window);
  box->CreateControls();
  return box;
}

AboutBox::~AboutBox() {
  // The controls go with the window, before the fonts and the bitmap they use.
  window_.Reset();
}

bool AboutBox::CreateFonts() {
  for (AboutFont font : {AboutFont::Default, AboutFont::Heading, AboutFont::Credit, AboutFont::Contact,
                         AboutFont::Link}) {
    const AboutFontDescription d = DescribeFont(font);
    fonts_[static_cast<std::size_t>(FontIndex(font))].Reset(
        CreateFontW(-d.pixelHeight, 0, 0, 0, d.bold ? FW_BOLD : FW_NORMAL, FALSE, d.underline, FALSE,
                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, Widen(d.face).c_str()));
    if (!fonts_[static_cast<std::size_t>(FontIndex(font))]) return false;
  }
  return true;
}

HWND AboutBox::AddControl(const wchar_t* className, const AboutControl& control, DWORD style, int id) {
  const HWND child = CreateWindowExW(0, className, Widen(control.text).c_str(), WS_CHILD | WS_VISIBLE | style,
                                     control.left, control.top, control.width, control.height, panel_,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), application_.Instance(),
                                     nullptr);
  SendMessageW(child, WM_SETFONT,
               reinterpret_cast<WPARAM>(fonts_[static_cast<std::size_t>(FontIndex(control.font))].Get()), FALSE);
  return child;
}

void AboutBox::CreateControls() {
  const HINSTANCE instance = application_.Instance();
  // The panel holds every control; as a control parent, Tab walks into it.
  panel_ = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                           form_.PanelBase.width, form_.PanelBase.height, window_.Get(), nullptr, instance, this);
  SendMessageW(window_.Get(), WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[0].Get()), FALSE);

  image_ = AddControl(L"STATIC", form_.Image1, SS_BITMAP, 0);
  sample_.Reset(LoadImageW(instance, MAKEINTRESOURCEW(PARQUETA_ABOUT_SAMPLE_ID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  SendMessageW(image_, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(sample_.Get()));

  label1_ = AddControl(L"STATIC", form_.Label1, SS_LEFT | SS_NOPREFIX, 0);
  label2_ = AddControl(L"STATIC", form_.Label2, SS_LEFT | SS_NOPREFIX, 0);
  labelCopyright_ = AddControl(L"STATIC", form_.LabelCopyright, SS_LEFT | SS_NOPREFIX, 0);
  labelVersion_ = AddControl(L"STATIC", form_.LabelVersionMessage, SS_LEFT | SS_NOPREFIX, 0);
  labelContact_ = AddControl(L"STATIC", form_.LabelContact, SS_LEFT | SS_NOPREFIX, 0);
  // Created in tab order: the two links, then Close.
  editEmail_ = AddControl(L"EDIT", form_.EditEmail, WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, kEmailId);
  editWeb_ = AddControl(L"EDIT", form_.EditWeb, WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, kWebId);
  buttonClose_ = AddControl(L"BUTTON", form_.ButtonClose, WS_TABSTOP | BS_PUSHBUTTON, kCloseId);
  // No inner margins: an edit exactly as wide as its text shows all of it.
  for (HWND link : {editEmail_, editWeb_}) SendMessageW(link, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  SetWindowSubclass(editEmail_, &AboutBox::LinkProc, kEmailId, reinterpret_cast<DWORD_PTR>(this));
  SetWindowSubclass(editWeb_, &AboutBox::LinkProc, kWebId, reinterpret_cast<DWORD_PTR>(this));
}

void AboutBox::Show() {
  form_.FormShow(*this);
  ApplyLayout();
  CentreOnScreen();
  ShowWindow(window_.Get(), SW_SHOWNORMAL);
  UpdateWindow(window_.Get());
  if (focusClose_) SetFocus(buttonClose_);
}

void AboutBox::Place(HWND control, const AboutControl& layout) {
  SetWindowTextW(control, Widen(layout.text).c_str());
  MoveWindow(control, layout.left, layout.top, layout.width, layout.height, FALSE);
}

void AboutBox::ApplyLayout() {
  MoveWindow(panel_, 0, 0, form_.PanelBase.width, form_.PanelBase.height, FALSE);
  MoveWindow(image_, form_.Image1.left, form_.Image1.top, form_.Image1.width, form_.Image1.height, FALSE);
  Place(label1_, form_.Label1);
  Place(label2_, form_.Label2);
  Place(labelCopyright_, form_.LabelCopyright);
  Place(labelVersion_, form_.LabelVersionMessage);
  Place(labelContact_, form_.LabelContact);
  Place(editEmail_, form_.EditEmail);
  Place(editWeb_, form_.EditWeb);
  Place(buttonClose_, form_.ButtonClose);
  InvalidateRect(window_.Get(), nullptr, TRUE);
}

void AboutBox::CentreOnScreen() {
  RECT outer;
  GetWindowRect(window_.Get(), &outer);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  SetWindowPos(window_.Get(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int AboutBox::TextWidth(AboutFont font, const std::string& text) {
  WindowDc dc(window_.Get());
  Selection selected(dc.Get(), fonts_[static_cast<std::size_t>(FontIndex(font))].Get());
  const std::wstring wide = Widen(text);
  SIZE size{};
  GetTextExtentPoint32W(dc.Get(), wide.c_str(), static_cast<int>(wide.size()), &size);
  return size.cx;
}

int AboutBox::TextHeight(AboutFont font) {
  WindowDc dc(window_.Get());
  Selection selected(dc.Get(), fonts_[static_cast<std::size_t>(FontIndex(font))].Get());
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc.Get(), &metrics);
  return metrics.tmHeight;
}

int AboutBox::SetOuterHeight(int height) {
  RECT outer;
  GetWindowRect(window_.Get(), &outer);
  SetWindowPos(window_.Get(), nullptr, 0, 0, outer.right - outer.left, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client;
  GetClientRect(window_.Get(), &client);
  return client.bottom - client.top;
}

std::string AboutBox::VersionLine() { return FileVersionText(); }

void AboutBox::OpenDocument(const std::string& target) { parqueta::OpenDocument(window_.Get(), target); }

void AboutBox::OnCommand(int id, int code) {
  switch (id) {
    case kCloseId:
      if (code == BN_CLICKED) form_.ButtonCloseClick(*this);
      break;
    case IDOK:
      // The dialog manager turns Enter into IDOK. Only on Close does it mean a
      // press; in a link, the key's release opens the link instead.
      if (GetFocus() == buttonClose_) form_.ButtonCloseClick(*this);
      break;
    default:
      break;  // IDCANCEL (Escape) does nothing
  }
}

LRESULT CALLBACK AboutBox::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* box = reinterpret_cast<AboutBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (box == nullptr || box->window_.Get() != window) return DefWindowProcW(window, message, wParam, lParam);
  return box->HandleMessage(message, wParam, lParam);
}

LRESULT AboutBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_CLOSE:
      form_.ButtonCloseClick(*this);
      return 0;
    case WM_SIZE:
      if (panel_ != nullptr && wParam != SIZE_MINIMIZED) {
        form_.FormResize(LOWORD(lParam), HIWORD(lParam));
        MoveWindow(panel_, 0, 0, form_.PanelBase.width, form_.PanelBase.height, TRUE);
        MoveWindow(buttonClose_, form_.ButtonClose.left, form_.ButtonClose.top, form_.ButtonClose.width,
                   form_.ButtonClose.height, TRUE);
      }
      break;
    case WM_ACTIVATE:
      // Give the focus back to where it was when the box was last left.
      if (LOWORD(wParam) == WA_INACTIVE) {
        lastFocus_ = GetFocus();
      } else if (lastFocus_ != nullptr && IsChild(window_.Get(), lastFocus_)) {
        SetFocus(lastFocus_);
        return 0;
      }
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(window_.Get(), message, wParam, lParam);
}

LRESULT CALLBACK AboutBox::PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* box = reinterpret_cast<AboutBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (box == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return box->HandlePanelMessage(window, message, wParam, lParam);
}

LRESULT AboutBox::HandlePanelMessage(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(panel, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(creamBrush_.Get()));
      return 1;
    }
    case WM_CTLCOLORSTATIC: {
      // Labels and the read-only links sit on cream; the links are blue.
      const HDC dc = reinterpret_cast<HDC>(wParam);
      const HWND control = reinterpret_cast<HWND>(lParam);
      SetBkColor(dc, kCream);
      SetTextColor(dc, control == editEmail_ || control == editWeb_ ? kLinkBlue : GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(creamBrush_.Get());
    }
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(panel, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(panel, message, wParam, lParam);
}

LRESULT CALLBACK AboutBox::LinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                    DWORD_PTR data) {
  auto* box = reinterpret_cast<AboutBox*>(data);
  switch (message) {
    case WM_SETCURSOR:
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      return TRUE;
    case WM_LBUTTONDOWN:
      box->clickArmed_ = true;
      break;
    case WM_LBUTTONDBLCLK:
      // The second press of a double click is not a new click: the link opens once.
      box->clickArmed_ = false;
      break;
    case WM_LBUTTONUP: {
      RECT client;
      GetClientRect(window, &client);
      const POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // A click is a press and a release inside the link.
      if (std::exchange(box->clickArmed_, false) && PtInRect(&client, at)) {
        if (id == kEmailId) {
          box->form_.EditEmailClick(*box);
        } else {
          box->form_.EditWebClick(*box);
        }
      }
      break;
    }
    case WM_KEYUP:
      if (id == kEmailId) {
        box->form_.EditEmailKeyUp(*box, static_cast<int>(wParam));
      } else {
        box->form_.EditWebKeyUp(*box, static_cast<int>(wParam));
      }
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(window, &AboutBox::LinkProc, id);
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace parqueta::win32
