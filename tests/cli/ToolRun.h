// Running the built `vlip` binary from a test, as a user at a console would, but without a
// terminal: it runs in a session of its own, so it has no controlling terminal to prompt on.
#pragma once

#include <string>
#include <vector>

struct ToolRun {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs vlip with `arguments` in the folder `folder`, standard input read from `input` (a path;
// empty: /dev/null), standard output written to `output` (a path such as /dev/full; empty: kept
// in `out`).
ToolRun RunTool(const std::string& folder, const std::vector<std::string>& arguments,
                const std::string& input = std::string(),
                const std::string& output = std::string());
