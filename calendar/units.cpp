#include "units.h"

namespace Colour {

namespace {

// The palette role a system colour index stands for; Window for an index we do not map.
QPalette::ColorRole systemRole(quint32 index)
{
    // Classic system colour indexes, mapped to the palette role that plays the same part.
    switch (index) {
    case 0: return QPalette::Button;           // scroll bar
    case 1: return QPalette::Window;           // desktop
    case 2: return QPalette::Highlight;        // active caption
    case 3: return QPalette::Mid;              // inactive caption
    case 4: return QPalette::Window;           // menu background
    case 5: return QPalette::Base;             // window background
    case 6: return QPalette::Shadow;           // window frame
    case 7: return QPalette::WindowText;       // menu text
    case 8: return QPalette::Text;             // window text
    case 9: return QPalette::HighlightedText;  // caption text
    case 12: return QPalette::Mid;             // application workspace
    case 13: return QPalette::Highlight;       // selection
    case 14: return QPalette::HighlightedText; // selected text
    case 15: return QPalette::Button;          // button face
    case 16: return QPalette::Dark;            // button shadow
    case 17: return QPalette::PlaceholderText; // grey text
    case 18: return QPalette::ButtonText;      // button text
    case 20: return QPalette::Light;           // button highlight
    case 21: return QPalette::Shadow;          // 3-D dark shadow
    case 22: return QPalette::Midlight;        // 3-D light
    case 23: return QPalette::ToolTipText;     // tool tip text
    case 24: return QPalette::ToolTipBase;     // tool tip background
    default: return QPalette::Window;
    }
}

} // namespace

QColor toQColor(quint32 value, const QPalette &palette)
{
    if (value & SystemFlag)
        return palette.color(systemRole(value & 0xFFu));
    return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
}

} // namespace Colour
