// The program's version on Linux: there is no version resource to read, so it
// is the one the build stamps in (the project's version in CMake).
#include "common/FileVersion.h"

namespace parqueta {

bool ReadFileVersion(FileVersion& version) {
#if defined(PARQUETA_VERSION_MAJOR) && defined(PARQUETA_VERSION_MINOR) && defined(PARQUETA_VERSION_PATCH) && \
    defined(PARQUETA_VERSION_TWEAK)
  version.major = static_cast<std::uint16_t>(PARQUETA_VERSION_MAJOR);
  version.minor = static_cast<std::uint16_t>(PARQUETA_VERSION_MINOR);
  version.release = static_cast<std::uint16_t>(PARQUETA_VERSION_PATCH);
  version.build = static_cast<std::uint16_t>(PARQUETA_VERSION_TWEAK);
  return true;
#else
  // A build without a version says so, as a Windows file without one does.
  (void)version;
  return false;
#endif
}

}  // namespace parqueta
