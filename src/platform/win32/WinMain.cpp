#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Application.h"
#include "Text.h"
#include "Win32Program.h"

namespace {

// The command line's arguments after the program's own name, in UTF-8.
std::vector<std::string> Arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(parqueta::win32::Narrow(words[i]));
  LocalFree(words);
  return arguments;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  using namespace parqueta;
  // The version 6 controls the manifest asks for.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  win32::Application application(instance, win32::RunningExecutablePath());
  const std::filesystem::path path(application.ExecutablePath());
  application.SetTitle(win32::Widen(DefaultApplicationTitle(win32::Narrow(path.filename().wstring()))));

  win32::Win32Program program(application);
  return RunProgram(program, Arguments());
}
