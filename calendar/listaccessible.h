#pragma once

// What assistive technology is told about the program's drop-down lists, the month view's
// and the options dialog's alike, beyond Qt's defaults.

namespace ListAccessible {

// Installs the interface for every QComboBox; once is enough, more is harmless.
void install();

} // namespace ListAccessible
