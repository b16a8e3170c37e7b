// Preset names on the command line: the main window's labels ("EMail", "Sup Flop", "Zip 100",
// ...), matched without regard to case, blanks, "-" or "_", so "sup-flop" and "ZIP100" work.
#pragma once

#include <string>

// The preset's index (0 to 8), or -1 when `name` names none.
int FindPreset(const std::string& name);
// The preset's label as one word for the shell: lower case, a "-" for each blank ("sup-flop").
std::string PresetWord(int index);
// The main window's labels, joined by ", ", for messages.
std::string PresetNames();
