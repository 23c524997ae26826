#pragma once

// What assistive technology is told about the program's drop-down lists and the options
// dialog's text boxes, beyond Qt's defaults.

namespace AccessibleControls {

// Installs the interfaces for the drop-down lists and TextBox; once is enough, more is harmless.
void install();

} // namespace AccessibleControls
