#include "SaverWindow.h"

#include <windowsx.h>

#include <filesystem>
#include <system_error>

#include "Text.h"
#include "common/AtomicFile.h"
#include "common/BmpFile.h"
#include "common/PictureView.h"
#include "resources/ResourceIds.h"

namespace parqueta::win32 {

namespace {

constexpr wchar_t kClassName[] = L"ParquetaSaverWindow";
constexpr UINT_PTR kTimerId = 1;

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
  const HWND window = CreateWindowExW(0, kClassName, application.Title().c_str(), WS_POPUP, monitor.left,
                                      monitor.top, monitor.right - monitor.left, monitor.bottom - monitor.top,
                                      nullptr, nullptr, application.Instance(), saver.get());
  if (window == nullptr) return nullptr;
  saver->window_.Reset(window);
  saver->form_ = std::make_unique<TFormMain>(*saver);
  return saver;
}

SaverWindow::~SaverWindow() {
  StopTimer();
  form_.reset();
  if (window_) SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, 0);
}

void SaverWindow::Show() {
  form_->FormShow();
  ShowWindow(window_.Get(), SW_SHOW);
  UpdateWindow(window_.Get());
}

void SaverWindow::StartTimer() {
  if (timerRunning_) return;
  timerRunning_ = SetTimer(window_.Get(), kTimerId, TFormMain::kTimerIntervalMs, nullptr) != 0;
}

void SaverWindow::StopTimer() {
  if (!timerRunning_) return;
  KillTimer(window_.Get(), kTimerId);
  timerRunning_ = false;
}

void SaverWindow::Close() {
  // Closing the main window ends the program; any other window only hides, and
  // its timer keeps running.
  if (window_.Get() == application_.MainWindow()) {
    application_.Terminate();
  } else {
    ShowWindow(window_.Get(), SW_HIDE);
  }
}

Picture& SaverWindow::MakePictureFromScreen() {
  const int width = monitor_.right - monitor_.left;
  const int height = monitor_.bottom - monitor_.top;
  dib_ = DibPicture::Create(width, height);
  if (!dib_) {
    fallbackPicture_ = std::make_unique<Picture>(1, 1);
    return *fallbackPicture_;
  }
  {
    WindowDc screen(nullptr);
    BitBlt(dib_->Dc(), 0, 0, width, height, screen.Get(), monitor_.left, monitor_.top, SRCCOPY);
  }
  // GDI may batch the copy; it must be done before the engine writes the bits.
  GdiFlush();
  return dib_->Pixels();
}

void SaverWindow::ShowChanges(Picture& picture) {
  const auto rects = picture.ChangedRects();
  if (rects.empty() || !dib_) {
    picture.ForgetChanges();
    return;
  }
  // One update region made of the changed rectangles: the next WM_PAINT blits
  // only those pixels, never the whole screen.
  const std::size_t size = sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT);
  regionBuffer_.resize(size);
  auto* data = reinterpret_cast<RGNDATA*>(regionBuffer_.data());
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(rects.size());
  data->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  Rect all = rects[0];
  auto* out = reinterpret_cast<RECT*>(data->Buffer);
  for (const Rect& r : rects) {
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
  picture.ForgetChanges();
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

LocalTime SaverWindow::Now() const {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

std::string SaverWindow::SnapshotFolder() const { return Narrow(application_.ExecutableFolder()) + "data"; }

void SaverWindow::CreateFolder(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(Widen(folder)), ignored);
}

Outcome SaverWindow::SavePicture(const Picture& picture, const std::string& path) {
  const auto bytes = EncodeBmp(ViewOf(picture));
  if (!bytes.Succeeded()) return Outcome::Fail(bytes.Error());
  return WriteFileAtomically(std::filesystem::path(Widen(path)), bytes.Value());
}

LRESULT CALLBACK SaverWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* saver = reinterpret_cast<SaverWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (saver == nullptr || !saver->form_) return DefWindowProcW(window, message, wParam, lParam);
  return saver->HandleMessage(message, wParam, lParam);
}

LRESULT SaverWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = window_.Get();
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
    case WM_MOUSEMOVE:
      form_->FormMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      form_->FormMouseDown();
      return 0;
    case WM_XBUTTONDOWN:
      form_->FormMouseDown();
      return TRUE;
    case WM_CHAR:
      // Tab moves the focus in a form rather than typing; every other character
      // closes the window. Keys that make no character never get here, and
      // Alt combinations arrive as WM_SYSCHAR.
      if (wParam != L'\t') form_->FormKeyPress(static_cast<char32_t>(wParam));
      return 0;
    case WM_TIMER:
      if (wParam == kTimerId) {
        form_->Timer1Timer();
        return 0;
      }
      break;
    case WM_CLOSE:
      Close();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace parqueta::win32
