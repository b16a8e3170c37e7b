// The command line of `vlip`: which command, on which file, with which options.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/CommandTable.h"
#include "engine/Sizing.h"

struct CliOptions {
  Command command = Command::Help;
  Command helpTopic = Command::Help;  // Help: the command whose usage is asked for (Help: all)
  std::string file;                   // SOURCE or SEGMENT, as typed
  std::string outFolder;              // --out, as typed
  LayoutEntry layout;                 // --preset, --size or --count; default the preset "EMail"
  bool bat = false;                   // --bat
  uint32_t recoveryPercent = 0;       // --recovery; 0: none
  bool force = false;                 // --force
  bool verbose = false;               // --verbose
  bool quiet = false;                 // --quiet
  std::vector<std::string> segmentFolders;  // every --segments-from, as typed
  bool cipher = false;                      // --encrypt, --encrypt-1.3 (split) or --decrypt (join)
  bool cipher13 = false;                    // --encrypt-1.3: the 1.3 cipher
  std::string keyFile;                      // --key-file, as typed; empty: ask
  bool useDescription = false;
  std::string description;  // --description
  bool verify = true;       // join: false with --no-verify
};

// Reads the arguments after the program name into `options`. False on a usage error, with
// `error` saying what is wrong in one line.
bool ParseOptions(const std::vector<std::string>& arguments, CliOptions* options,
                  std::string* error);
