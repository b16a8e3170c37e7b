#include "cli/Vlip.h"

#include <cstdio>

#include "app/EncryptionSetting.h"
#include "cli/Commands.h"
#include "cli/ConsoleText.h"
#include "cli/FolderSpellings.h"
#include "cli/Options.h"
#include "cli/Usage.h"
#include "platform/Process.h"

namespace {

// The folder of the running program, ending in "\", where the settings lie.
std::string ProgramFolder() {
  std::string path = platform::ProgramFilePath();
  size_t cut = path.find_last_of('\\');
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

}  // namespace

int RunVlip(const std::vector<std::string>& arguments) {
  ForgetFolders();  // each command is a job of its own, which reads the folders afresh
  CliOptions options;
  std::string error;
  if (!ParseOptions(arguments, &options, &error)) {
    std::fprintf(stderr, "vlip: %s (see vlip --help)\n", Printable(error).c_str());
    return kExitUsage;
  }
  switch (options.command) {
    case Command::Help:
    case Command::Version: {
      std::string text =
          options.command == Command::Help ? UsageText(options.helpTopic) : VersionText();
      std::fputs(text.c_str(), stdout);
      return EndStandardOutput();
    }
    case Command::Split:
    case Command::Join: {
      SetVerbosity(options.quiet     ? Verbosity::Quiet
                   : options.verbose ? Verbosity::Verbose
                                     : Verbosity::Normal);
      // The cipher of a split is the command line's own choice (--encrypt, --encrypt-1.3), not
      // Vlip.ini's: the file gives only the 1.3 cipher's string for an empty one.
      const std::string defaultString = LoadEncryptionSetting(ProgramFolder()).defaultString;
      return options.command == Command::Split ? RunSplit(options, defaultString)
                                               : RunJoin(options, defaultString);
    }
    case Command::Info:
      return RunInfo(options);
    case Command::Verify:
      return RunVerify(options);
    case Command::Repair:
      return RunRepair(options);
  }
  return kExitUsage;
}
