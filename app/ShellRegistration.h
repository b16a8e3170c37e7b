// The shell association: the "UnVlip" verb and the icon of segment files (".vlp"), pointing into
// the program folder. Written at every start, machine-wide where the user may and per user
// always; removed again by `Vlip.exe /unregister`.
#pragma once

#include <string>

#include "platform/Registry.h"

// Writes the association for the program in `programFolder` (ending in "\") through `registry`:
// the eight values in their fixed order, the class's default verb ("UnVlip") and its "open" verb
// (the same command), then the same class values per user under
// HKEY_CURRENT_USER\Software\Classes. A row that fails is skipped; the rest are written all the
// same. Tells the shell once when a value changed. True when every per-user value was written
// (the ones that need no administrator rights).
bool RegisterShellVerbs(const std::string& programFolder, platform::RegistryStore& registry);
// The same through the system's registry.
bool RegisterShellVerbs(const std::string& programFolder);

// Removes what RegisterShellVerbs writes, per user and machine-wide: each value that holds
// Vlip's own data (its command and icon texts from any program folder, its verb, class and
// program names), then each key of the association that is empty afterwards. A value another
// program wrote in its place stays, and so does every key that still holds something (a
// `UserChoice` the user made for ".vlp", another program's verb). Tells the shell once when
// something went. True when none of Vlip's values is left; false when one could not be removed
// (machine-wide values without administrator rights).
bool UnregisterShellVerbs(platform::RegistryStore& registry);
// The same through the system's registry.
bool UnregisterShellVerbs();

// What Vlip.exe does when started with a switch of its own as the first argument, in any case:
// "/register" writes the association and "/unregister" removes it, both without a window.
enum class RegistrationSwitch { None, Register, Unregister };
RegistrationSwitch RegistrationSwitchOf(const char* argument);
