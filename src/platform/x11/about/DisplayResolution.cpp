/*
 * Gathers the desktop's font resolution setting and the screen's measurements and leaves the
 * choice between them to ChooseAboutDpi.
 */
#include "DisplayResolution.h"

#include <optional>

#include "about/DisplayDpi.h"
#include "platform/x11/X11Handles.h"

namespace parqueta::x11 {

namespace {

// Xft.dpi as the RESOURCE_MANAGER property held it when the display was opened.
std::optional<int> XftDpiResource(Display* display) {
  // The string belongs to the display and must not be freed.
  const char* resources = XResourceManagerString(display);
  if (resources == nullptr) return std::nullopt;
  XrmInitialize();
  const UniqueXrmDatabase database(XrmGetStringDatabase(resources));
  if (!database) return std::nullopt;
  char* type = nullptr;
  XrmValue value{};
  if (!XrmGetResource(database.get(), "Xft.dpi", "Xft.Dpi", &type, &value) || value.addr == nullptr) {
    return std::nullopt;
  }
  // The value points into the database, so it is parsed before the database is destroyed on
  // return.
  return ParseDpiSetting(value.addr);
}

}  // namespace

int AboutDpi(Display* display, int screen) {
  return ChooseAboutDpi(XftDpiResource(display), DisplayWidth(display, screen), DisplayWidthMM(display, screen));
}

}  // namespace parqueta::x11
