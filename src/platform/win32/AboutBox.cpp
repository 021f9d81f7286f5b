#include "AboutBox.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "AboutSampleBitmap.h"
#include "Dpi.h"
#include "FileVersionReader.h"
#include "ShellOpen.h"
#include "Text.h"
#include "about/AboutColours.h"
#include "about/AboutContent.h"
#include "common/CallGuarded.h"
#include "resources/ResourceIds.h"

namespace parqueta::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"ParquetaAboutBox";
constexpr wchar_t kPanelClass[] = L"ParquetaPanel";
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD kWindowExStyle = WS_EX_CONTROLPARENT;
// How far a click on the scroll bar's arrows or a wheel notch moves the panel, at
// 96 dpi.
constexpr int kScrollLine = 16;
constexpr int kWheelLines = 3;

enum ControlId : int { kEmailId = 101, kWebId = 102, kCloseId = 103 };

std::size_t FontIndex(AboutFont font) { return static_cast<std::size_t>(font); }

// The focusable controls have ids; the dialog manager and WM_COMMAND use them.
int IdOf(const AboutControl& control) {
  const std::string_view name = control.name;
  if (name == FocusableName(AboutFocusable::EditEmail)) return kEmailId;
  if (name == FocusableName(AboutFocusable::EditWeb)) return kWebId;
  if (name == FocusableName(AboutFocusable::ButtonClose)) return kCloseId;
  return 0;
}

// The window class and styles that make a control of that kind.
struct ControlClass {
  const wchar_t* name;
  DWORD style;
};

ControlClass ClassOf(AboutControlKind kind) {
  switch (kind) {
    case AboutControlKind::Image:
      return {L"STATIC", SS_BITMAP};
    case AboutControlKind::LinkEdit:
      return {L"EDIT", WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL};
    case AboutControlKind::Button:
      return {L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON};
    case AboutControlKind::Panel:
    case AboutControlKind::Label:
      break;
  }
  return {L"STATIC", SS_LEFT | SS_NOPREFIX};
}

AboutFocusable LinkOf(UINT_PTR id) { return id == kEmailId ? AboutFocusable::EditEmail : AboutFocusable::EditWeb; }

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
  // Made at the desktop's resolution; the monitor the window lands on may ask
  // for another.
  box->dpi_ = SystemDpi();
  box->form_ = TFormSettings(LayoutScale(box->dpi_));
  if (!box->CreateFonts()) return nullptr;
  box->creamBrush_.Reset(CreateSolidBrush(about::kCream));

  const RECT outer =
      OuterRectForClient({0, 0, box->form_.ClientWidth, box->form_.ClientHeight}, kWindowStyle, kWindowExStyle, box->dpi_);
  // A refused window may set no error code: none left over from earlier calls.
  SetLastError(ERROR_SUCCESS);
  const HWND window = CreateWindowExW(kWindowExStyle, kWindowClass, Widen(about::kCaption).c_str(), kWindowStyle,
                                      CW_USEDEFAULT, CW_USEDEFAULT, outer.right - outer.left,
                                      outer.bottom - outer.top, nullptr, nullptr, application.Instance(),
                                      box.get());
  if (window == nullptr) return nullptr;
  box->window_.Reset(window);
  box->CreateControls();
  if (const int dpi = WindowDpi(window); dpi != box->dpi_) box->Rescale(dpi);
  return box;
}

AboutBox::~AboutBox() {
  // The controls go with the window, before the fonts and the bitmap they use.
  window_.Reset();
}

bool AboutBox::CreateFonts() {
  // The controls still use the fonts of the last resolution until they are
  // given the new ones.
  for (AboutFont font : kAboutFonts) {
    // Windows has the designed faces; its font mapper stands in where one is
    // missing, so only the first is asked for.
    const AboutFontDescription d = DescribeFont(font);
    fonts_[FontIndex(font)].Reset(CreateFontW(-form_.FontPixelHeight(font), 0, 0, 0, d.bold ? FW_BOLD : FW_NORMAL,
                                              FALSE, d.underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                              Widen(d.faces.front()).c_str()));
    if (!fonts_[FontIndex(font)]) return false;
  }
  return true;
}

HWND AboutBox::AddControl(const AboutControl& control) {
  const ControlClass windowClass = ClassOf(control.kind);
  const Rect& bounds = control.bounds;
  const HWND child = CreateWindowExW(0, windowClass.name, Widen(control.text).c_str(),
                                     WS_CHILD | WS_VISIBLE | windowClass.style, bounds.left, bounds.top,
                                     bounds.Width(), bounds.Height(), panel_,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(control))),
                                     application_.Instance(), nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[FontIndex(control.font)].Get()), FALSE);
  return child;
}

HWND AboutBox::Child(const AboutControl& control) {
  const auto controls = form_.Controls();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i] == &control) return children_[i];
  }
  return nullptr;
}

void AboutBox::CreateControls() {
  const HINSTANCE instance = application_.Instance();
  // The panel holds every control; as a control parent, Tab walks into it.
  panel_ = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                           form_.PanelBase.bounds.Width(), form_.PanelBase.bounds.Height(), window_.Get(), nullptr,
                           instance, this);
  SendMessageW(window_.Get(), WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[FontIndex(AboutFont::Default)].Get()),
               FALSE);

  // In the table's order, which puts the two links and then Close in tab order.
  const auto controls = form_.Controls();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    children_[i] = controls[i]->kind == AboutControlKind::Panel ? panel_ : AddControl(*controls[i]);
  }
  editEmail_ = Child(form_.EditEmail);
  editWeb_ = Child(form_.EditWeb);
  buttonClose_ = Child(form_.ButtonClose);

  LoadSample();
  // No inner margins: an edit exactly as wide as its text shows all of it.
  for (HWND link : {editEmail_, editWeb_}) SendMessageW(link, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  SetWindowSubclass(editEmail_, &AboutBox::LinkProc, kEmailId, reinterpret_cast<DWORD_PTR>(this));
  SetWindowSubclass(editWeb_, &AboutBox::LinkProc, kWebId, reinterpret_cast<DWORD_PTR>(this));
}

void AboutBox::LoadSample() {
  // The control keeps showing the old picture until it has the new one.
  UniqueGdiObject sample =
      LoadSampleBitmap(application_.Instance(), form_.Image1.bounds.Width(), form_.Image1.bounds.Height());
  SendMessageW(Child(form_.Image1), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(sample.Get()));
  sample_ = std::move(sample);
}

void AboutBox::Rescale(int dpi) {
  dpi_ = dpi;
  form_ = TFormSettings(LayoutScale(dpi));
  std::array<UniqueGdiObject, std::size(kAboutFonts)> previousFonts = std::move(fonts_);
  if (!CreateFonts()) {
    // The text stays readable in the fonts it had.
    fonts_ = std::move(previousFonts);
  }
  SendMessageW(window_.Get(), WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[FontIndex(AboutFont::Default)].Get()),
               FALSE);
  for (const AboutControl* control : form_.Controls()) {
    const HWND child = Child(*control);
    if (child != panel_) {
      SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[FontIndex(control->font)].Get()), FALSE);
    }
    const Rect& bounds = control->bounds;
    MoveWindow(child, bounds.left, bounds.top, bounds.Width(), bounds.Height(), FALSE);
  }
  LoadSample();
}

void AboutBox::Show() {
  form_.FormShow(*this);
  LayoutPanel();
  ApplyLayout();
  CentreOnScreen();
  ShowWindow(window_.Get(), SW_SHOWNORMAL);
  UpdateWindow(window_.Get());
  if (focusClose_) SetFocus(buttonClose_);
}

void AboutBox::ApplyLayout() {
  for (const AboutControl* control : form_.Controls()) {
    const HWND child = Child(*control);
    if (child == panel_) continue;  // placed with the scroll position by LayoutPanel
    // A bitmap static would take text as the name of a bitmap to load.
    if (control->kind == AboutControlKind::Label || control->kind == AboutControlKind::LinkEdit ||
        control->kind == AboutControlKind::Button) {
      SetWindowTextW(child, Widen(control->text).c_str());
    }
    const Rect& bounds = control->bounds;
    MoveWindow(child, bounds.left, bounds.top, bounds.Width(), bounds.Height(), FALSE);
  }
  InvalidateRect(window_.Get(), nullptr, TRUE);
}

void AboutBox::LayoutPanel() {
  RECT client;
  GetClientRect(window_.Get(), &client);
  const int clientHeight = client.bottom - client.top;
  const int panelHeight = scrolls_ ? std::max(clientHeight, contentHeight_) : clientHeight;
  form_.FormResize(client.right - client.left, panelHeight);
  scrollPosition_ = std::clamp(scrollPosition_, 0, panelHeight - clientHeight);
  if (scrolls_) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = panelHeight - 1;
    info.nPage = static_cast<UINT>(clientHeight);
    info.nPos = scrollPosition_;
    SetScrollInfo(window_.Get(), SB_VERT, &info, TRUE);
  }
  const Rect& panel = form_.PanelBase.bounds;
  const Rect& close = form_.ButtonClose.bounds;
  MoveWindow(panel_, panel.left, panel.top - scrollPosition_, panel.Width(), panel.Height(), TRUE);
  MoveWindow(buttonClose_, close.left, close.top, close.Width(), close.Height(), TRUE);
}

void AboutBox::ScrollTo(int position) {
  if (!scrolls_) return;
  RECT client;
  GetClientRect(window_.Get(), &client);
  scrollPosition_ = std::clamp(position, 0, std::max(0, form_.PanelBase.bounds.Height() - static_cast<int>(client.bottom)));
  SetScrollPos(window_.Get(), SB_VERT, scrollPosition_, TRUE);
  SetWindowPos(panel_, nullptr, 0, -scrollPosition_, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void AboutBox::ScrollFocusIntoView() {
  const HWND focus = GetFocus();
  if (!scrolls_ || focus == nullptr || !IsChild(panel_, focus)) return;
  RECT control;
  GetWindowRect(focus, &control);
  MapWindowPoints(nullptr, window_.Get(), reinterpret_cast<POINT*>(&control), 2);
  RECT client;
  GetClientRect(window_.Get(), &client);
  const int margin = form_.Scale().Apply(kScrollLine);
  if (control.top < margin) {
    ScrollTo(scrollPosition_ + control.top - margin);
  } else if (control.bottom > client.bottom - margin) {
    ScrollTo(scrollPosition_ + control.bottom - client.bottom + margin);
  }
}

bool AboutBox::TranslateDialogMessage(MSG& message) {
  const HWND focus = GetFocus();
  if (IsDialogMessageW(window_.Get(), &message) == 0) return false;
  // Only a move of the focus scrolls: the user's own scrolling stays.
  if (GetFocus() != focus) ScrollFocusIntoView();
  return true;
}

void AboutBox::OnVerticalScroll(int request) {
  RECT client;
  GetClientRect(window_.Get(), &client);
  const int line = form_.Scale().Apply(kScrollLine);
  const int page = std::max(line, static_cast<int>(client.bottom) - line);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_TRACKPOS;
  GetScrollInfo(window_.Get(), SB_VERT, &info);
  switch (request) {
    case SB_LINEUP: ScrollTo(scrollPosition_ - line); break;
    case SB_LINEDOWN: ScrollTo(scrollPosition_ + line); break;
    case SB_PAGEUP: ScrollTo(scrollPosition_ - page); break;
    case SB_PAGEDOWN: ScrollTo(scrollPosition_ + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(info.nTrackPos); break;
    case SB_TOP: ScrollTo(0); break;
    case SB_BOTTOM: ScrollTo(form_.PanelBase.bounds.Height()); break;
    default: break;
  }
}

RECT AboutBox::WorkArea() const {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(MonitorFromWindow(window_.Get(), MONITOR_DEFAULTTONEAREST), &info)) return info.rcWork;
  return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void AboutBox::CentreOnScreen() {
  RECT outer;
  GetWindowRect(window_.Get(), &outer);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  // A box cut to the work area fills it from its top, title bar included.
  if (const RECT work = WorkArea(); top < work.top || top + height > work.bottom) top = work.top;
  SetWindowPos(window_.Get(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2, top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TextExtent AboutBox::MeasureText(AboutFont font, const std::string& text) {
  WindowDc dc(window_.Get());
  Selection selected(dc.Get(), fonts_[FontIndex(font)].Get());
  const std::wstring wide = Widen(text);
  SIZE size{};
  GetTextExtentPoint32W(dc.Get(), wide.c_str(), static_cast<int>(wide.size()), &size);
  // A negative C width is ink right of the last glyph's advance. A static
  // draws its text from its left edge, so ink left of the first glyph's start
  // cannot be shown by moving the text; the box's faces have none there.
  int overhang = 0;
  ABC last{};
  if (!wide.empty() && GetCharABCWidthsW(dc.Get(), wide.back(), wide.back(), &last) && last.abcC < 0) {
    overhang = -last.abcC;
  }
  return {size.cx, 0, size.cx + overhang};
}

int AboutBox::TextHeight(AboutFont font) {
  WindowDc dc(window_.Get());
  Selection selected(dc.Get(), fonts_[FontIndex(font)].Get());
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc.Get(), &metrics);
  return metrics.tmHeight;
}

int AboutBox::SetOuterHeight(int height) {
  const RECT frame = OuterRectForClient({0, 0, form_.ClientWidth, 0}, kWindowStyle, kWindowExStyle, dpi_);
  const int frameHeight = frame.bottom - frame.top;
  int width = frame.right - frame.left;
  // The height asked for is the design's outer height scaled, frame and all;
  // but a frame does not grow with the resolution as the content does. The
  // content keeps the design's own (the height less the frame at 96 dpi),
  // scaled, and the frame is this resolution's.
  const RECT frame96 = OuterRectForClient({0, 0, form_.ClientWidth, 0}, kWindowStyle, kWindowExStyle, USER_DEFAULT_SCREEN_DPI);
  const int designHeight = MulDiv(height, USER_DEFAULT_SCREEN_DPI, dpi_);
  contentHeight_ = MulDiv(designHeight - (frame96.bottom - frame96.top), dpi_, USER_DEFAULT_SCREEN_DPI);
  height = contentHeight_ + frameHeight;
  const RECT work = WorkArea();
  const bool scrolls = height > work.bottom - work.top;
  if (scrolls) {
    height = work.bottom - work.top;
    // As wide again as the scroll bar: the panel keeps its width.
    width += SystemMetricForDpi(SM_CXVSCROLL, dpi_);
  }
  if (scrolls != scrolls_) {
    scrolls_ = scrolls;
    ShowScrollBar(window_.Get(), SB_VERT, scrolls);
  }
  SetWindowPos(window_.Get(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client;
  GetClientRect(window_.Get(), &client);
  if (!scrolls && client.bottom - client.top != contentHeight_) {
    // The frame drawn can differ from the one the system tells for this
    // resolution (after a change of resolution while the box is up, Wine keeps
    // the old one): the content's height is what counts.
    RECT outer;
    GetWindowRect(window_.Get(), &outer);
    const int drawnFrame = (outer.bottom - outer.top) - (client.bottom - client.top);
    SetWindowPos(window_.Get(), nullptr, 0, 0, width, contentHeight_ + drawnFrame,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(window_.Get(), &client);
  }
  return client.bottom - client.top;
}

std::optional<FileVersion> AboutBox::ReadFileVersion() { return ReadExecutableFileVersion(); }

void AboutBox::OpenDocument(const std::string& target) { ShellOpen(window_.Get(), target); }

void AboutBox::OnDpiChanged(int dpi, const RECT& suggested) {
  Rescale(dpi);
  // Where the system suggests, at the design's size for the new resolution
  // (the suggestion scales the old size, scroll bar and all); then laid out
  // afresh: the text is measured in the new fonts and the height fits the new
  // monitor.
  const RECT outer =
      OuterRectForClient({0, 0, form_.ClientWidth, form_.ClientHeight}, kWindowStyle, kWindowExStyle, dpi_);
  SetWindowPos(window_.Get(), nullptr, suggested.left, suggested.top, outer.right - outer.left,
               outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
  form_.FormShow(*this);
  LayoutPanel();
  ApplyLayout();
  ScrollFocusIntoView();
}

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
  return CallGuarded([&] { return box->HandleMessage(message, wParam, lParam); },
                     [&](const std::string& reason) { box->application_.ShowError(reason); }, LRESULT{0});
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
      if (panel_ != nullptr && wParam != SIZE_MINIMIZED) LayoutPanel();
      break;
    case WM_DPICHANGED:
      OnDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_VSCROLL:
      OnVerticalScroll(LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      if (scrolls_) {
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        ScrollTo(scrollPosition_ - notches * kWheelLines * form_.Scale().Apply(kScrollLine));
        return 0;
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
  return CallGuarded([&] { return box->HandlePanelMessage(window, message, wParam, lParam); },
                     [&](const std::string& reason) { box->application_.ShowError(reason); }, LRESULT{0});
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
      SetBkColor(dc, about::kCream);
      SetTextColor(dc, control == editEmail_ || control == editWeb_ ? about::kLinkBlue : GetSysColor(COLOR_WINDOWTEXT));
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
  return CallGuarded([&] { return HandleLinkMessage(window, message, wParam, lParam, id, box); },
                     [&](const std::string& reason) { box->application_.ShowError(reason); }, LRESULT{0});
}

LRESULT AboutBox::HandleLinkMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                    AboutBox* box) {
  switch (message) {
    case WM_SETCURSOR:
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      return TRUE;
    case WM_LBUTTONDOWN:
      box->linkClick_.Press(LinkOf(id));
      break;
    case WM_LBUTTONDBLCLK:
      // The second press of a double click is not a new click: the link opens once.
      box->linkClick_.Cancel();
      break;
    case WM_LBUTTONUP: {
      RECT client;
      GetClientRect(window, &client);
      const POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      box->linkClick_.PointerInside(PtInRect(&client, at) != 0);
      if (const auto clicked = box->linkClick_.Release()) {
        if (*clicked == AboutFocusable::EditEmail) {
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
