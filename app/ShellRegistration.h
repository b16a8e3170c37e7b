// The shell association written at every start: the "UnVlip" verb and the icon of segment
// files (".vlp"), pointing into the program folder.
#pragma once

#include <functional>
#include <string>

#include "platform/Registry.h"

// Sets one REG_SZ value; `valueName` nullptr is the key's default value. False on failure.
using RegistryWriter = std::function<bool(platform::RegistryRoot root, const std::string& key,
                                          const char* valueName, const std::string& data)>;

// Writes the eight values of the association from `job.programFolder`, in their fixed order,
// then the class's default verb ("UnVlip") and its "open" verb (the same command), through
// `write`. A row that fails is skipped; the rest are written all the same.
void RegisterShellVerbs(const RegistryWriter& write);
// The same through platform::WriteRegistryText.
void RegisterShellVerbs();
