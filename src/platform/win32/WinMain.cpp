#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Application.h"
#include "ComApartment.h"
#include "Text.h"
#include "Win32Program.h"
#include "common/CallGuarded.h"
#include "shell/ExitStatus.h"
#include "shell/StartUp.h"

namespace {

std::string ProgramTitle(const std::wstring& executablePath) {
  const std::filesystem::path path(executablePath);
  return parqueta::DefaultApplicationTitle(parqueta::win32::Narrow(path.filename().wstring()));
}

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

int Run(HINSTANCE instance) {
  using namespace parqueta;
  // Some mail and browser handlers that the About box's links start need the
  // thread in a single-threaded apartment.
  const win32::ComApartment apartment;
  // The version 6 controls the manifest asks for.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  win32::Application application(instance, win32::RunningExecutablePath());
  application.SetTitle(win32::Widen(ProgramTitle(application.ExecutablePath())));

  win32::Win32Program program(application);
  return RunProgram(program, Arguments());
}

// What escaped everything else, in a box of its own: the program's windows and
// its Application may be gone already.
void ShowFatalError(const std::string& reason) {
  const std::wstring title = parqueta::win32::Widen(ProgramTitle(parqueta::win32::RunningExecutablePath()));
  MessageBoxW(nullptr, parqueta::win32::Widen(reason).c_str(), title.c_str(),
              MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  using namespace parqueta;
  return CallGuarded([&] { return Run(instance); }, [](const std::string& reason) { ShowFatalError(reason); },
                     int{kExitFailure});
}
