#include "cli/Options.h"

#include <algorithm>

#include "cli/PresetName.h"
#include "cli/Usage.h"
#include "engine/RecoveryFiles.h"
#include "engine/SegmentHeader.h"
#include "engine/SetLimits.h"
#include "engine/Sizing.h"

namespace {

const OptionSpec* FindOption(const std::string& name) {
  for (const OptionSpec& spec : kOptions)
    if (name == spec.name) return &spec;
  return nullptr;
}

// A whole number from `low` to `high`, digits only.
bool ReadNumber(const std::string& text, uint32_t low, uint32_t high, uint32_t* value) {
  if (text.empty() || text.size() > 10) return false;
  uint64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<uint64_t>(c - '0');
  }
  if (number < low || number > high) return false;
  *value = static_cast<uint32_t>(number);
  return true;
}

bool Fail(std::string* error, const std::string& text) {
  *error = text;
  return false;
}

std::string OptionName(const OptionSpec& spec) {
  return std::string("--") + spec.name;
}

// Every target has its case, and a target added to the table without one does not compile.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
bool ApplyOption(const OptionSpec& spec, const std::string& value, CliOptions* options,
                 std::string* error) {
  switch (spec.target) {
    case OptionTarget::Out:
      options->outFolder = value;
      return true;
    case OptionTarget::Size:
      if (!ReadNumber(value, 1, kMaxSegmentKilobytes, &options->layout.value))
        return Fail(error, OptionName(spec) + " takes a whole number of KB from 1 to " +
                               std::to_string(kMaxSegmentKilobytes) + ", not \"" + value + "\"");
      options->layout.kind = LayoutEntry::Size;
      return true;
    case OptionTarget::Count:
      if (!ReadNumber(value, 1, kMaxSegmentCount, &options->layout.value))
        return Fail(error, OptionName(spec) + " takes a whole number from 1 to " +
                               std::to_string(kMaxSegmentCount) + ", not \"" + value + "\"");
      options->layout.kind = LayoutEntry::Count;
      return true;
    case OptionTarget::Preset: {
      int index = FindPreset(value);
      if (index < 0)
        return Fail(error, "unknown preset \"" + value + "\" (presets: " + PresetNames() + ")");
      options->layout = LayoutEntry{LayoutEntry::Preset, static_cast<uint32_t>(index)};
      return true;
    }
    case OptionTarget::Bat:
      options->bat = true;
      return true;
    case OptionTarget::Recovery:
      if (!ReadNumber(value, 0, kMaxRecoveryPercent, &options->recoveryPercent))
        return Fail(error, OptionName(spec) + " takes a whole number of percent from 0 to " +
                               std::to_string(kMaxRecoveryPercent) + ", not \"" + value + "\"");
      return true;
    case OptionTarget::Force:
      options->force = true;
      return true;
    case OptionTarget::Verbose:
      options->verbose = true;
      return true;
    case OptionTarget::Quiet:
      options->quiet = true;
      return true;
    case OptionTarget::SegmentsFrom:
      if (value.empty()) return Fail(error, OptionName(spec) + " needs a folder");
      options->segmentFolders.push_back(value);
      return true;
    case OptionTarget::Encrypt:
    case OptionTarget::Decrypt:
      options->cipher = true;
      return true;
    case OptionTarget::Encrypt13:
      options->cipher = true;
      options->cipher13 = true;
      return true;
    case OptionTarget::KeyFile:
      if (value.empty()) return Fail(error, OptionName(spec) + " needs a file name");
      options->keyFile = value;
      return true;
    case OptionTarget::NoVerify:
      options->verify = false;
      return true;
    case OptionTarget::Description:
      // The header's field holds bytes: a character beyond ASCII takes more than one.
      if (value.size() > kMaxHeaderText) {
        const bool ascii = std::all_of(value.begin(), value.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        return Fail(error, OptionName(spec) + " holds " + std::to_string(value.size()) +
                               " bytes; at most " + std::to_string(kMaxHeaderText) +
                               " fit in a set's header" +
                               (ascii ? "" : " (a character beyond ASCII takes 2 to 4 bytes)"));
      }
      options->useDescription = true;
      options->description = value;
      return true;
    case OptionTarget::Help:
    case OptionTarget::Version:
      break;  // not in kOptions: ReadHelp takes them before any option is applied
  }
  return Fail(error, OptionName(spec) + " is not an option of a command");
}
#pragma GCC diagnostic pop

// The names of `options` with `between` between two of them and `last` before the last.
std::string NameList(const std::vector<const OptionSpec*>& options, const char* between,
                     const char* last) {
  std::string list;
  for (size_t i = 0; i < options.size(); ++i) {
    if (i) list += i + 1 == options.size() ? last : between;
    list += OptionName(*options[i]);
  }
  return list;
}

bool Given(const std::vector<const OptionSpec*>& options, const std::vector<std::string>& seen) {
  for (const OptionSpec* option : options)
    for (const std::string& name : seen)
      if (name == option->name) return true;
  return false;
}

// The rules that the synopsis of `command` shows, for the options `seen` (by name): an option in a
// place of its own is given ("--out FOLDER"), options that share a place are not given together
// ("[--verbose | --quiet]"), and one inside another's brackets comes only with that one
// ("[--encrypt [--key-file FILE]]"). Checked in this order, each over the whole synopsis.
bool CheckSynopsis(const CommandSpec& command, const std::vector<std::string>& seen,
                   std::string* error) {
  for (const SynopsisSlot& slot : kSynopsis) {
    const std::vector<const OptionSpec*> options = SlotOptions(slot, command.bit);
    if (slot.form == SlotForm::Required && !options.empty() && !Given(options, seen))
      return Fail(error, std::string(command.name) + " needs " + OptionForm(*options[0]));
  }
  for (const SynopsisSlot& slot : kSynopsis) {
    const std::vector<const OptionSpec*> options = SlotOptions(slot, command.bit);
    int given = 0;
    for (const OptionSpec* option : options) given += Given({option}, seen) ? 1 : 0;
    if (given > 1) return Fail(error, NameList(options, ", ", " and ") + " exclude each other");
  }
  std::vector<const OptionSpec*> outer;  // the options of the last place shown
  for (const SynopsisSlot& slot : kSynopsis) {
    const std::vector<const OptionSpec*> options = SlotOptions(slot, command.bit);
    if (options.empty()) continue;
    if (slot.form == SlotForm::Inside && Given(options, seen) && !Given(outer, seen))
      return Fail(error,
                  NameList(options, ", ", " or ") + " needs " + NameList(outer, ", ", " or "));
    if (slot.form != SlotForm::Inside) outer = options;
  }
  return true;
}

const CommandSpec* FindCommand(const std::string& word) {
  for (const CommandSpec& spec : kCommands)
    if (word == spec.name) return &spec;
  return nullptr;
}

bool IsHelp(const std::string& word) {
  return word == kHelpShortForm || word == OptionForm(kHelpOption);
}

// Every command's name, for messages: "split, join, verify, info or repair".
std::string CommandNames() {
  return CommandList(kForAny, ", ", " or ");
}

// The help forms: "help [COMMAND]", "--help", "-h" and "--version" first; "COMMAND ... --help"
// anywhere before "--". True when `arguments` is one of them, with `options` set.
bool ReadHelp(const std::vector<std::string>& arguments, CliOptions* options, std::string* error,
              bool* valid) {
  const std::string& first = arguments[0];
  if (first == OptionForm(kVersionOption)) {
    options->command = Command::Version;
    return true;
  }
  if (first == "help" || IsHelp(first)) {
    options->command = Command::Help;
    if (first == "help" && arguments.size() > 1) {
      const CommandSpec* topic = FindCommand(arguments[1]);
      if (!topic) {
        *valid = Fail(error, "no help on \"" + arguments[1] + "\" (" + CommandNames() + ")");
        return true;
      }
      options->helpTopic = topic->command;
    }
    return true;
  }
  const CommandSpec* command = FindCommand(first);
  if (!command) return false;
  for (size_t i = 1; i < arguments.size() && arguments[i] != "--"; ++i) {
    if (IsHelp(arguments[i])) {
      options->command = Command::Help;
      options->helpTopic = command->command;
      return true;
    }
  }
  return false;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& arguments, CliOptions* options,
                  std::string* error) {
  *options = CliOptions();
  if (arguments.empty()) return Fail(error, "no command given (" + CommandNames() + ")");
  bool valid = true;
  if (ReadHelp(arguments, options, error, &valid)) return valid;
  const CommandSpec* command = FindCommand(arguments[0]);
  if (!command)
    return Fail(error, "unknown command \"" + arguments[0] + "\" (" + CommandNames() + ")");
  options->command = command->command;
  const char* commandName = command->name;

  bool optionsEnded = false;
  bool haveFile = false;
  std::vector<std::string> seen;   // every option named
  std::vector<std::string> given;  // those with a value, where they take one
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!optionsEnded && argument.size() > 1 && argument[0] == '-' && argument[1] != '-')
      return Fail(error, "unknown option \"" + argument + "\" (a file of this name goes after --)");
    if (optionsEnded || argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
      if (haveFile) return Fail(error, "unexpected argument \"" + argument + "\"");
      options->file = argument;
      haveFile = true;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = argument.substr(2);
    std::string value;
    size_t equals = name.find('=');
    bool inlineValue = equals != std::string::npos;
    if (inlineValue) {
      value = name.substr(equals + 1);
      name.erase(equals);
    }
    const OptionSpec* spec = FindOption(name);
    bool allowed = spec && (spec->commands & command->bit) != 0;
    if (!allowed) return Fail(error, std::string(commandName) + " has no option --" + name);
    for (const std::string& earlier : seen)
      if (earlier == name && !spec->repeatable) return Fail(error, "--" + name + " is given twice");
    seen.push_back(name);
    if (spec->valueName && !inlineValue) {
      if (i + 1 >= arguments.size()) return Fail(error, "--" + name + " needs a value");
      value = arguments[++i];
    } else if (!spec->valueName && inlineValue) {
      return Fail(error, "--" + name + " takes no value");
    }
    if (!ApplyOption(*spec, value, options, error)) return false;
    // "--out=" names no folder: the synopsis's rules take it as not given.
    if (!spec->valueName || !value.empty()) given.push_back(name);
  }

  if (!haveFile || options->file.empty())
    return Fail(error, std::string(commandName) + " needs a " + command->operand + " file");
  if (options->command == Command::Info || options->command == Command::Verify ||
      options->command == Command::Repair)
    return true;
  if (!CheckSynopsis(*command, given, error)) return false;
  // Raw pieces are rebuilt by plain concatenation: they are never enciphered and carry no
  // description, so asking for either would be silently ignored.
  if (options->bat && options->cipher)
    return Fail(error, std::string("--bat writes raw pieces, which are never enciphered; drop ") +
                           (options->cipher13 ? "--encrypt-1.3" : "--encrypt") + " or --bat");
  if (options->bat && options->useDescription)
    return Fail(error,
                "--bat writes raw pieces, which carry no description; drop --description or --bat");
  return true;
}
