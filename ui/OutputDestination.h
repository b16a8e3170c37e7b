// Where a job's output goes: the desktop folder as the default, the destination modes
// ("Folder", "Floppy", "Named Folder") and the named-folder rule, with the main window's
// handlers for its destination controls.
#pragma once

#include <cstddef>
#include <string>

#include "ui/View.h"

constexpr size_t kDesktopFolderCapacity = 250;  // bytes, terminator included

// Positions in the destination list; "Floppy" is stored as mode 0 with removable media.
constexpr int kDestinationFolder = 0;
constexpr int kDestinationFloppy = 1;
constexpr int kDestinationNamedFolder = 2;

// Writes the user's desktop folder (from uiActions.desktopFolder) into `buffer`, which holds
// kDesktopFolderCapacity bytes; an empty text when there is none or it does not fit.
void ReadDesktopFolder(char* buffer);

// In Named Folder mode, appends the source's named folder (its file name up to the first ".")
// to the output field of `view` and to `outputFolder`, unless the field already ends with it.
// In split mode `sourceName` is first taken from `sourcePath`. A field text longer than 249
// characters, or a result that would not fit `outputFolder`, is left as it is.
void ComposeNamedFolder(View& view);

// The main window's handlers: the destination list (1017), the output field (1004) when the
// user leaves it, the folder "Choose..." button (1003), and a folder dropped while a source is
// ready.
void DestinationListChanged(View& view);
void OutputFieldLeft(View& view);
void ChooseOutputFolder(View& view);
void TakeDroppedFolder(View& view, const std::string& folder);
