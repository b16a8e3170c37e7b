// The `vlip` command-line front end as a whole.
#pragma once

#include <string>
#include <vector>

// Runs `vlip` with `arguments` (those after the program name) and returns the exit status:
// 0 done, 1 the command failed, 2 a usage error, 128 plus a signal's number when one stopped a
// job.
int RunVlip(const std::vector<std::string>& arguments);
