// Where the progress window's controls go, from the font they are drawn in.
#pragma once

#include <windows.h>

namespace zipstart {

// Client coordinates in pixels.
struct ProgressLayout {
  RECT amount;  // the line "12 MB of 380 MB"
  RECT bar;
  RECT cancel;  // the button
  SIZE client;  // the whole client area
};

// Lays the controls out in dialog units of a font whose average character is `charWidth` and
// whose line is `lineHeight` pixels, as Windows lays out its own dialogs: the window grows with
// the font and so with the display's scaling.
ProgressLayout progressLayout(int charWidth, int lineHeight);

}  // namespace zipstart
