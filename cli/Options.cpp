#include "cli/Options.h"

#include "cli/PresetName.h"
#include "engine/JobState.h"
#include "engine/Sizing.h"

namespace {

constexpr uint32_t kMaxSizeKb = kMaxSegmentSize / 1024;  // 3,906,250 KB
constexpr size_t kMaxDescriptionLength = 299;            // the header's 300-byte field less its NUL

// The options each command takes; a value option is followed by its value.
struct OptionSpec {
  const char* name;
  bool takesValue;
  bool split, join;
};
constexpr OptionSpec kOptionSpecs[] = {
    {"out", true, true, true},          {"size", true, true, false},
    {"count", true, true, false},       {"preset", true, true, false},
    {"bat", false, true, false},        {"encrypt", false, true, false},
    {"decrypt", false, false, true},    {"key-file", true, true, true},
    {"description", true, true, false},
};

const OptionSpec* FindOption(const std::string& name) {
  for (const OptionSpec& spec : kOptionSpecs)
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

bool ApplyOption(const std::string& name, const std::string& value, CliOptions* options,
                 int* layoutChoices, std::string* error) {
  if (name == "out") {
    options->outFolder = value;
  } else if (name == "size") {
    if (!ReadNumber(value, 1, kMaxSizeKb, &options->sizeKb))
      return Fail(error, "--size takes a whole number of KB from 1 to " +
                             std::to_string(kMaxSizeKb) + ", not \"" + value + "\"");
    options->layout = LayoutChoice::Size;
    ++*layoutChoices;
  } else if (name == "count") {
    if (!ReadNumber(value, 1, kMaxSegmentCount, &options->count))
      return Fail(error, "--count takes a whole number from 1 to " +
                             std::to_string(kMaxSegmentCount) + ", not \"" + value + "\"");
    options->layout = LayoutChoice::Count;
    ++*layoutChoices;
  } else if (name == "preset") {
    int index = FindPreset(value);
    if (index < 0)
      return Fail(error, "unknown preset \"" + value + "\" (presets: " + PresetNames() + ")");
    options->presetIndex = static_cast<uint32_t>(index);
    options->layout = LayoutChoice::Preset;
    ++*layoutChoices;
  } else if (name == "bat") {
    options->bat = true;
  } else if (name == "encrypt" || name == "decrypt") {
    options->cipher = true;
  } else if (name == "key-file") {
    if (value.empty()) return Fail(error, "--key-file needs a file name");
    options->keyFile = value;
  } else if (name == "description") {
    if (value.size() > kMaxDescriptionLength)
      return Fail(error, "--description holds " + std::to_string(value.size()) +
                             " characters; at most " + std::to_string(kMaxDescriptionLength) +
                             " fit in a set's header");
    options->useDescription = true;
    options->description = value;
  }
  return true;
}

bool ReadCommand(const std::string& word, Command* command) {
  if (word == "split")
    *command = Command::Split;
  else if (word == "join")
    *command = Command::Join;
  else if (word == "info")
    *command = Command::Info;
  else if (word == "help" || word == "--help" || word == "-h")
    *command = Command::Help;
  else
    return false;
  return true;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& arguments, CliOptions* options,
                  std::string* error) {
  *options = CliOptions();
  if (arguments.empty()) return Fail(error, "no command given (split, join or info)");
  if (!ReadCommand(arguments[0], &options->command))
    return Fail(error, "unknown command \"" + arguments[0] + "\" (split, join or info)");
  if (options->command == Command::Help) return true;
  const char* commandName = arguments[0].c_str();

  bool optionsEnded = false;
  bool haveFile = false;
  int layoutChoices = 0;
  std::vector<std::string> seen;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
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
    bool allowed = spec && (options->command == Command::Split  ? spec->split
                            : options->command == Command::Join ? spec->join
                                                                : false);
    if (!allowed) return Fail(error, std::string(commandName) + " has no option --" + name);
    for (const std::string& earlier : seen)
      if (earlier == name) return Fail(error, "--" + name + " is given twice");
    seen.push_back(name);
    if (spec->takesValue && !inlineValue) {
      if (i + 1 >= arguments.size()) return Fail(error, "--" + name + " needs a value");
      value = arguments[++i];
    } else if (!spec->takesValue && inlineValue) {
      return Fail(error, "--" + name + " takes no value");
    }
    if (!ApplyOption(name, value, options, &layoutChoices, error)) return false;
  }

  bool split = options->command == Command::Split;
  if (!haveFile || options->file.empty())
    return Fail(error,
                std::string(commandName) + " needs a " + (split ? "SOURCE" : "SEGMENT") + " file");
  if (options->command == Command::Info) return true;
  if (options->outFolder.empty())
    return Fail(error, std::string(commandName) + " needs --out FOLDER");
  if (layoutChoices > 1) return Fail(error, "--size, --count and --preset exclude each other");
  if (!options->keyFile.empty() && !options->cipher)
    return Fail(error, std::string("--key-file needs ") + (split ? "--encrypt" : "--decrypt"));
  // Raw pieces are rebuilt by plain concatenation: they are never enciphered and carry no
  // description, so asking for either would be silently ignored.
  if (options->bat && options->cipher)
    return Fail(error,
                "--bat writes raw pieces, which are never enciphered; drop --encrypt or --bat");
  if (options->bat && options->useDescription)
    return Fail(error,
                "--bat writes raw pieces, which carry no description; drop --description or --bat");
  return true;
}

const char* UsageText() {
  return "usage: vlip split SOURCE --out FOLDER [--size KB | --count N | --preset NAME] [--bat]\n"
         "                  [--encrypt [--key-file FILE]] [--description TEXT]\n"
         "       vlip join SEGMENT --out FOLDER [--decrypt [--key-file FILE]]\n"
         "       vlip info SEGMENT\n"
         "\n"
         "split  cuts SOURCE into a set of segments in the new folder FOLDER (default preset\n"
         "       EMail); --bat writes raw pieces and UnVlip.bat, which rebuilds the file\n"
         "       without Vlip.\n"
         "join   rebuilds the file from any segment of a set into the existing folder FOLDER,\n"
         "       under the name stored in the set.\n"
         "info   shows the header of a set.\n"
         "\n"
         "The encryption string is the first line of --key-file, or is asked for without\n"
         "echo; an empty string means the default one. Presets: EMail, Floppy, Sup Flop,\n"
         "Zip 100, Zip 250, Zip 750, CD 74, CD 80, DVD.\n";
}
