#include "Application.h"

#include <system_error>

#include "KnownFolders.h"
#include "Text.h"
#include "WindowsFolders.h"
#include "common/CallGuarded.h"
#include "common/StdioFile.h"

namespace parqueta::win32 {

namespace {

// A saver installed with the system's own programs, where an administrator's
// account may well write: its pictures never go there.
bool InWindowsFolder(const std::filesystem::path& folder) {
  for (const std::filesystem::path& windows : WindowsFolders()) {
    if (IsWithinFolder(folder, windows)) return true;
  }
  return false;
}

// The application whose box is up: a thread timer's procedure has no other
// way to reach it, and boxes are only ever shown on the one window thread.
Application* boxOwner = nullptr;

// Keeps the other saver windows painting while a box is up.
void CALLBACK ServeTicksUnderBox(HWND, UINT, UINT_PTR, DWORD) {
  CallGuarded(
      [] {
        if (boxOwner != nullptr) boxOwner->ServeTicks();
        return true;
      },
      [](const std::string&) {}, false);
}

}  // namespace

Application::Application(HINSTANCE instance, std::wstring executablePath)
    : instance_(instance), executablePath_(std::move(executablePath)) {}

std::filesystem::path Application::ExecutableFolder() const {
  return std::filesystem::path(executablePath_).parent_path();
}

void Application::SetApplicationPointer(PointerShape shape) {
  pointer_ = shape;
  SetCursor(PointerCursor());
}

HCURSOR Application::PointerCursor() const {
  return pointer_ == PointerShape::Hidden ? nullptr : LoadCursorW(nullptr, IDC_ARROW);
}

void Application::TerminateWithError(const std::string& reason) {
  // A quit already posted would close the box at once, unread: it is taken
  // back for as long as the box is up, and the end is posted again after.
  MSG pendingQuit;
  PeekMessageW(&pendingQuit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  ShowError(reason);
  exitStatus_ = kExitFailure;
  PostQuitMessage(exitStatus_);
}

LocalTime Application::Now() const {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

std::vector<Result<std::filesystem::path>> Application::SnapshotFolders() const {
  using Folder = Result<std::filesystem::path>;
  std::vector<Folder> folders;
  if (executablePath_.empty()) {
    folders.push_back(Folder::Fail("the program's own folder is unknown"));
  } else if (!InWindowsFolder(ExecutableFolder())) {
    folders.push_back(Folder::Ok(ExecutableFolder() / "data"));
  }
  Folder pictures = PicturesFolder();
  folders.push_back(pictures.Succeeded() ? Folder::Ok(pictures.Value() / "Parqueta") : std::move(pictures));
  return folders;
}

Outcome Application::CreateFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return Outcome::Fail("cannot create folder " + Quoted(PathText(folder)) + ": " + error.message());
  return Outcome::Ok();
}

void Application::ShowMessageBox(const std::string& text, UINT icon) {
  const PointerShape shape = pointer_;
  SetApplicationPointer(PointerShape::Default);
  const HWND active = GetActiveWindow();
  ++messageBoxesUp_;
  UINT_PTR tickServer = 0;
  if (messageBoxesUp_ == 1 && serveTicks_) {
    boxOwner = this;
    tickServer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &ServeTicksUnderBox);
  }
  // Task-modal with no owner: centred on the screen, and the saver windows take no
  // input while it is up.
  MessageBoxW(nullptr, Widen(text).c_str(), title_.c_str(), MB_OK | MB_TASKMODAL | MB_SETFOREGROUND | icon);
  // The box closes while the windows it disabled are still disabled, so the system
  // finds none to activate, and keys would reach no window: give the activation back.
  if (active != nullptr && IsWindow(active) && IsWindowVisible(active)) SetActiveWindow(active);
  if (tickServer != 0) {
    KillTimer(nullptr, tickServer);
    boxOwner = nullptr;
  }
  --messageBoxesUp_;
  SetApplicationPointer(shape);
}

std::wstring RunningExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);  // the path was cut short: try a larger buffer
  }
}

}  // namespace parqueta::win32
