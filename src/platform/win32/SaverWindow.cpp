#include "SaverWindow.h"

#include <windowsx.h>

#include <string>

#include "common/CallGuarded.h"
#include "resources/ResourceIds.h"

namespace parqueta::win32 {

namespace {

constexpr wchar_t kClassName[] = L"ParquetaSaverWindow";

bool RegisterSaverClass(HINSTANCE instance, WNDPROC windowProc) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (GetClassInfoExW(instance, kClassName, &windowClass)) return true;
  // No background brush and no class cursor: the picture covers every pixel, and
  // the pointer shape is the application's to choose.
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kClassName;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(PARQUETA_ICON_ID));
  return RegisterClassExW(&windowClass) != 0;
}

}  // namespace

SaverWindow::SaverWindow(Application& application, const RECT& monitor)
    : application_(application), monitor_(monitor) {}

std::unique_ptr<SaverWindow> SaverWindow::Create(Application& application, const RECT& monitor) {
  if (!RegisterSaverClass(application.Instance(), &SaverWindow::WindowProc)) return nullptr;
  std::unique_ptr<SaverWindow> saver(new SaverWindow(application, monitor));
  // A refused window may set no error code: none left over from earlier calls.
  SetLastError(ERROR_SUCCESS);
  const HWND window = CreateWindowExW(0, kClassName, application.Title().c_str(), WS_POPUP, monitor.left,
                                      monitor.top, monitor.right - monitor.left, monitor.bottom - monitor.top,
                                      nullptr, nullptr, application.Instance(), saver.get());
  if (window == nullptr) return nullptr;
  saver->window_.Reset(window);
  return saver;
}

SaverWindow::~SaverWindow() {
  StopTimer();
  form_ = nullptr;
  if (window_) SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, 0);
}

SurfaceSize SaverWindow::ClientSize() const {
  RECT client{};
  GetClientRect(window_.Get(), &client);
  return {client.right - client.left, client.bottom - client.top};
}

Result<Picture*> SaverWindow::MakePicture(SurfaceSize size, PictureStart start) {
  // The old picture goes before the new one is made: never two screens' worth.
  dib_.reset();
  auto made = DibPicture::Create(size.width, size.height);
  if (!made.Succeeded()) return Result<Picture*>::Fail(made.Error());
  dib_ = std::move(made.Value());
  if (start == PictureStart::ScreenCopy) dib_->CopyScreen(monitor_.left, monitor_.top);
  return Result<Picture*>::Ok(&dib_->Pixels());
}

void SaverWindow::ShowAreas(const Picture&, std::span<const Rect> areas) {
  // The picture is always this window's own DIB, which WM_PAINT blits.
  if (areas.empty() || !dib_) return;
  // One update region made of the areas: the next WM_PAINT blits only those
  // pixels, never the whole screen.
  const std::size_t size = sizeof(RGNDATAHEADER) + areas.size() * sizeof(RECT);
  regionBuffer_.resize(size);
  auto* data = reinterpret_cast<RGNDATA*>(regionBuffer_.data());
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(areas.size());
  data->rdh.nRgnSize = static_cast<DWORD>(areas.size() * sizeof(RECT));
  Rect all = areas[0];
  auto* out = reinterpret_cast<RECT*>(data->Buffer);
  for (const Rect& r : areas) {
    *out++ = RECT{r.left, r.top, r.right, r.bottom};
    all = Union(all, r);
  }
  const RECT bounds = {all.left, all.top, all.right, all.bottom};
  data->rdh.rcBound = bounds;
  UniqueGdiObject region(ExtCreateRegion(nullptr, static_cast<DWORD>(size), data));
  if (region) {
    InvalidateRgn(window_.Get(), static_cast<HRGN>(region.Get()), FALSE);
  } else {
    InvalidateRect(window_.Get(), &bounds, FALSE);
  }
}

// The areas go into the update region as recorded: what a blit costs against
// its pixels has not been measured here.
std::optional<PresentCost> SaverWindow::AreaCost() const { return std::nullopt; }

void SaverWindow::StartTimer() {
  if (tickTimer_.Armed()) return;
  tickTimer_.Arm(TFormMain::kTimerIntervalMs);
}

void SaverWindow::StopTimer() { tickTimer_.Cancel(); }

void SaverWindow::Tick() {
  tickTimer_.Fired();
  if (form_ == nullptr) return;
  CallGuarded(
      [&] {
        form_->Timer1Timer();
        return true;
      },
      [&](const std::string& reason) { ReportFailure(reason); }, false);
}

void SaverWindow::Show() {
  ShowWindow(window_.Get(), SW_SHOW);
  UpdateWindow(window_.Get());
}

void SaverWindow::MoveTo(const RECT& monitor) {
  monitor_ = monitor;
  SetWindowPos(window_.Get(), nullptr, monitor.left, monitor.top, monitor.right - monitor.left,
               monitor.bottom - monitor.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void SaverWindow::Paint() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window_.Get(), &paint);
  if (dib_) {
    // The update region clips this to the changed pixels.
    const RECT& r = paint.rcPaint;
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, dib_->Dc(), r.left, r.top, SRCCOPY);
  }
  EndPaint(window_.Get(), &paint);
}

LRESULT CALLBACK SaverWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* saver = reinterpret_cast<SaverWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (saver == nullptr || !saver->window_) return DefWindowProcW(window, message, wParam, lParam);
  return CallGuarded([&] { return saver->HandleMessage(message, wParam, lParam); },
                     [&](const std::string& reason) { saver->ReportFailure(reason); }, LRESULT{0});
}

void SaverWindow::ReportFailure(const std::string& reason) {
  // As with a failed snapshot, this window stops painting rather than fail again
  // every tick; the saver goes on and the user still ends it as always.
  StopTimer();
  application_.ShowError(reason);
}

LRESULT SaverWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the picture covers everything: never fill with the background
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) {
        SetCursor(application_.PointerCursor());
        return TRUE;
      }
      break;
    case WM_SYSCHAR:
      // A key pressed with Alt: the form decides it is no typing, and the system
      // still sees it.
      if (form_ != nullptr) form_->FormKeyPress(static_cast<char32_t>(wParam), true);
      break;
    case WM_ACTIVATEAPP:
      // Another program took the activation (Alt+Tab, a click on its window): the
      // saver ends, as the system's own do, rather than run on hidden behind it.
      // A message box of the saver's own lets the activation go as it closes,
      // with the saver windows still disabled; that is no other program.
      if (wParam == FALSE && form_ != nullptr && !application_.MessageBoxUp()) application_.Terminate();
      break;
    case WM_DISPLAYCHANGE:
      if (displayChanged_) displayChanged_();
      break;
    case WM_CLOSE:
      // Only the form closes a saver window; with no form there is nothing to do.
      if (form_ != nullptr) form_->Close();
      return 0;
    default:
      if (Translate(message, wParam, lParam)) return message == WM_XBUTTONDOWN ? TRUE : 0;
      break;
  }
  return DefWindowProcW(window_.Get(), message, wParam, lParam);
}

bool SaverWindow::Translate(UINT message, WPARAM wParam, LPARAM lParam) {
  if (form_ == nullptr) return false;
  switch (message) {
    case WM_MOUSEMOVE:
      form_->FormMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
      form_->FormMouseDown();
      return true;
    case WM_CHAR:
      // Keys that type nothing never get here; Alt combinations arrive as
      // WM_SYSCHAR.
      form_->FormKeyPress(static_cast<char32_t>(wParam), false);
      return true;
    default:
      return false;
  }
}

}  // namespace parqueta::win32
