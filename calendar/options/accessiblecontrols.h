#pragma once

// What assistive technology is told about the options dialog's own drop-down lists and
// text boxes, beyond Qt's defaults.

namespace AccessibleControls {

// Installs the interfaces for DropDownList and TextBox; once is enough, more is harmless.
void install();

} // namespace AccessibleControls
