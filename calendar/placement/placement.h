#pragma once

// Where the calendar's windows go, frame included: the main window's start-up size and place,
// the window manager's frame around a window, and the boxes centred over their owner. What
// the rest of the calendar uses of this folder; the machine, its adapter on the window system
// and the frame's watch stay inside.

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>

class QScreen;
class QWidget;

namespace Placement {

// Sizes `window` for the frame the window manager will give it and centres it on the primary
// monitor before it first shows, then shows it. Until the user takes it over, a frame that
// comes late or a window manager that puts it elsewhere has it sized and centred again.
// `sizeForFrame` sizes and lays out the window for the frame it has now; `layOut` lays it out
// anew for a frame that changed once placing has ended.
void showCentred(QWidget *window, std::function<void()> sizeForFrame, std::function<void()> layOut);

} // namespace Placement

namespace WindowFrame {

// What the frame adds around `window`'s client area now, in device-independent pixels: on X
// the frame extents the window manager publishes (none: no frame), elsewhere Qt's frame.
QMarginsF margins(const QWidget *window);

// The outer size, frame included, in device-independent pixels.
QSizeF outerSize(const QWidget *window);

// The outer rectangle, frame included, in device-independent pixels.
QRectF outerRect(const QWidget *window);

// The monitor that holds `window`: the one under the centre of its outer rectangle (Qt's
// screen of the window where that centre lies on none); the primary one for no window.
QScreen *screenOf(const QWidget *window);

// Keeps a dialog `window` with its `owner`: minimized, restored and stacked with it by
// window managers that group them, and out of the task bar.
void attachDialog(QWidget *window, QWidget *owner);

// Where a box goes: the top left of its outer rectangle, for the outer size it has then.
using Centring = std::function<QPointF(QSizeF outer)>;

// Places `box`, a window the calendar opens over `owner`, where `centring` says, frame
// included: as its window is about to map, with the frame the window manager tells it then
// (else the frame it has, else its owner's), and again while it shows whenever its frame
// comes late or changes. Call once, before the box first shows.
void centreBox(QWidget *box, QWidget *owner, Centring centring);

// centreBox on the window `box` belongs to (its parent's), kept on the monitor that holds
// that window as far as it fits there.
void centreOnOwner(QWidget *box);

} // namespace WindowFrame
