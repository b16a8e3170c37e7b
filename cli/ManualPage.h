// The manual page vlip.1, in the man(7) macros, made from the command table.
#pragma once

#include <string>

std::string ManualPage();
