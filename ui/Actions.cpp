/*
 * Holds the shared actions, empty at first; calling an empty std::function throws, so test before
 * calling.
 */
#include "ui/Actions.h"

UiActions uiActions;
