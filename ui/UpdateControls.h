// The main window's control states and tooltips: which options are live for the current source
// and mode, and the texts shown over the controls. Used by the main window and by the
// inspection on whatever window it fills; controls that a window lacks are skipped.
#pragma once

#include "ui/View.h"

// Enables and disables the options for `sourceReady`, `splitting`, `encrypt`, `useDescription`
// and the method list's selection, and sets the four tooltips that depend on the mode.
void UpdateControls(View& view);

// Gives control `control` of `view` the tooltip `text`, replacing an earlier one.
void AddTooltip(View& view, int control, const char* text);

// The tooltips that the main window gives its controls when it opens, in their fixed order.
void AddInitialTooltips(View& view);
