#include "KnownFolders.h"

#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <memory>

#include "Text.h"

namespace parqueta::win32 {

namespace {

struct TaskMemoryFree {
  void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};

}  // namespace

Result<std::filesystem::path> PicturesFolder() {
  PWSTR text = nullptr;
  // Not verified: a Pictures folder that does not exist yet is made with
  // Parqueta inside it, and only when a snapshot goes there.
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_DONT_VERIFY, nullptr, &text);
  // The shell's buffer is freed whether or not the call succeeded.
  const std::unique_ptr<wchar_t, TaskMemoryFree> owned(text);
  if (FAILED(result) || owned == nullptr) {
    return Result<std::filesystem::path>::Fail("the Pictures folder is unknown: " +
                                                SystemErrorText(static_cast<unsigned long>(result)));
  }
  return Result<std::filesystem::path>::Ok(std::filesystem::path(owned.get()));
}

}  // namespace parqueta::win32
