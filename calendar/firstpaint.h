#pragma once

// Work that a window's first picture does not need can wait until it is on screen, as long
// as nothing the user does is served before that work is done.

#include <functional>

class QObject;
class QWidget;

// Calls `run` once `window` has been painted and shown for the first time, right after the
// window system's other events of that moment and before anything else the event loop
// serves; an input event that comes first, to any window, has `run` called before it is
// served. Returns the watch, a child of `window`: deleting it cancels the call.
QObject *afterFirstPaint(QWidget *window, std::function<void()> run);
