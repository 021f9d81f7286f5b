/*
 * Collects X errors for a stretch of code by swapping the process-wide handler, with a sync at
 * both ends so that errors of earlier requests go to the earlier handler and errors of trapped
 * requests stay here.
 */
#include "XErrorTrap.h"

namespace parqueta::x11 {

namespace {
unsigned char trappedError = 0;

int RecordError(Display*, XErrorEvent* error) {
  // Keeps the first error, since later ones are often only its consequences.
  if (trappedError == 0) trappedError = error->error_code;
  return 0;
}
}  // namespace

XErrorTrap::XErrorTrap(Display* display) : display_(display) {
  XSync(display_, False);
  trappedError = 0;
  previous_ = XSetErrorHandler(RecordError);
}

XErrorTrap::~XErrorTrap() {
  XSync(display_, False);
  XSetErrorHandler(previous_);
}

bool XErrorTrap::Caught() {
  XSync(display_, False);
  return trappedError != 0;
}

unsigned char XErrorTrap::ErrorCode() const { return trappedError; }

}  // namespace parqueta::x11
