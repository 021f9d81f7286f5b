/*
 * Syncs on either side of a stretch of requests, so that each error falls to the trap around its
 * request.
 */
#include "X11ErrorTrap.h"

namespace parqueta::x11 {

XErrorTrap::XErrorTrap(Display* display) : display_(display), errors_(DisplayErrors::Of(display)) {
  XSync(display_, False);
  errors_.BeginTrap();
}

XErrorTrap::~XErrorTrap() {
  XSync(display_, False);
  errors_.EndTrap();
}

bool XErrorTrap::Caught() {
  XSync(display_, False);
  return errors_.TrappedError() != 0;
}

}  // namespace parqueta::x11
