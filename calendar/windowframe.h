#pragma once

// A window manager frames a top-level window only after it maps, and tells Qt without an
// event; windows that centre themselves on their outer size watch for it.

#include <functional>

class QWidget;

// Calls `centre` once `window` has a frame, and for 300 ms after: the frame comes within a
// few milliseconds of the mapping, before a user could move the window. Gives up after a
// second without a frame (no window manager).
void centreAgainWhenFramed(QWidget *window, std::function<void()> centre);
