// vlip: the command-line front end of the Vlip engine.
#include <string>
#include <vector>

#include "cli/Vlip.h"
#include "platform/Process.h"

int main(int argc, char** argv) {
  platform::FailWritesBeyondFileSizeLimit();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return RunVlip(arguments);
}
