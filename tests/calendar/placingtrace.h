#pragma once

// The start-up placing machine's events and answers as lines of text: what the recording
// calendar writes (tests/realwindow/placingrecorder.cpp) and tst_placing replays. A trace is
// one event a line; "# ..." lines are remarks (the machine's answers among them), and
// "LINE xN" stands for N of LINE.
//
//   begin screen PLACE SIZE frame LEFT,TOP,RIGHT,BOTTOM size SIZE
//   sized SIZE | shown | resized SIZE [server] | moved PLACE [server]
//   state normal|minimized|maximized|fullscreen | frame LEFT,TOP,RIGHT,BOTTOM
//   tick SIZE [at PLACE] [viewable] [framed] | time-up settle|mapping

#include "placement/placing.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace Placing {

QString toText(const Event &event);
QString toText(const Action &action);

// One line as an event; none when it is not one.
std::optional<Event> fromText(QStringView line);

// A trace's lines as events. Empty when a line is not an event, with the line in `error`.
QList<Event> parseTrace(QStringView text, QString *error = nullptr);

} // namespace Placing
