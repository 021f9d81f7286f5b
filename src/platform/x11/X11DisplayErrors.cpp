#include "X11DisplayErrors.h"

#include <X11/Xlibint.h>

#include <cstdlib>

namespace parqueta::x11 {

namespace {

// Marks our record among the display's extension data; real extensions are
// numbered below 256.
constexpr int kRecordNumber = 0x50515254;

XExtData** ExtensionList(Display* display) {
  XEDataObject object;
  object.display = display;
  return XEHeadOfExtensionList(object);
}

DisplayErrors* FindRecord(Display* display) {
  XExtData* data = XFindOnExtensionList(ExtensionList(display), kRecordNumber);
  return data != nullptr ? reinterpret_cast<DisplayErrors*>(data->private_data) : nullptr;
}

}  // namespace

struct DisplayErrorsHook {
  // Xlib asks every extension's hook before its error handler; a true answer
  // means the error is dealt with.
  static int OnError(Display* display, xError* error, XExtCodes*, int* result) {
    DisplayErrors* record = FindRecord(display);
    if (record == nullptr || !record->Take(error->errorCode, error->resourceID)) return 0;
    *result = 0;
    return 1;
  }
  static int Free(XExtData* data) {
    delete reinterpret_cast<DisplayErrors*>(data->private_data);
    data->private_data = nullptr;
    return 0;
  }
  static DisplayErrors* Make() { return new DisplayErrors(); }
};

DisplayErrors& DisplayErrors::Of(Display* display) {
  if (DisplayErrors* record = FindRecord(display)) return *record;
  XExtCodes* codes = XAddExtension(display);
  // Xlib frees the data block itself when the display closes, so it comes from malloc.
  auto* data = static_cast<XExtData*>(std::calloc(1, sizeof(XExtData)));
  DisplayErrors* record = DisplayErrorsHook::Make();
  data->number = kRecordNumber;
  data->private_data = reinterpret_cast<XPointer>(record);
  data->free_private = DisplayErrorsHook::Free;
  XAddToExtensionList(ExtensionList(display), data);
  XESetError(display, codes->extension, DisplayErrorsHook::OnError);
  return *record;
}

bool DisplayErrors::Take(unsigned char code, XID resource) {
  if (trapDepth_ > 0) {
    if (trapped_ == 0) trapped_ = code;
    return true;
  }
  if (foreign_ != 0 && resource == foreign_ && (code == BadWindow || code == BadDrawable)) {
    lost_ = true;
    return true;
  }
  return false;
}

void DisplayErrors::BeginTrap() {
  if (trapDepth_++ == 0) trapped_ = 0;
}

void DisplayErrors::EndTrap() {
  if (trapDepth_ > 0) --trapDepth_;
}

}  // namespace parqueta::x11
