#pragma once

// What assistive technology is told about the options dialog's text boxes, beyond Qt's
// defaults (its lists are told of as every list is: listaccessible.h).

namespace AccessibleControls {

// Installs the interface for TextBox; once is enough, more is harmless.
void install();

} // namespace AccessibleControls
