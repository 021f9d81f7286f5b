#pragma once

#include <X11/Xlib.h>

#include <string>

namespace parqueta::x11 {

// Sets WM_NAME (ICCCM STRING in Latin-1 where the text allows, else
// UTF8_STRING) and _NET_WM_NAME (UTF-8), so that window managers, xprop and
// xwininfo all read the text.
void SetWindowText(Display* display, Window window, const std::string& utf8);

// Sets WM_CLASS to the control's name and the program's class, which tells the
// box's child windows apart in a window tree listing.
void SetControlClass(Display* display, Window window, const char* name);

// Replaces a property with a Latin-1 STRING value.
void SetStringProperty(Display* display, Window window, const char* property, const std::string& value);

// The top-level window's properties for the window manager: its title and
// icon name, a fixed size at the given position, input focus wanted, class,
// process and WM_DELETE_WINDOW. Returns the WM_DELETE_WINDOW atom.
Atom SetTopLevelProperties(Display* display, Window window, const std::string& title, int left, int top,
                           int width, int height);

}  // namespace parqueta::x11
