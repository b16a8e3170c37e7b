// The bash completion script of `vlip`, made from the command table: commands, each command's
// options, preset names after --preset, folders after --out, files elsewhere.
#pragma once

#include <string>

std::string BashCompletion();
