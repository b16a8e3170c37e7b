/*
 * Builds the bash completion script as one string from the tables of commands, options and
 * presets, so a new command or option of a known value name appears in it without a change here.
 * The script first looks at the word before the cursor: if that is an option with a value, it
 * completes the value and returns. Otherwise it offers the options of the command in the second
 * word, or file names.
 */
#include "cli/Completion.h"

#include "cli/CommandTable.h"
#include "cli/PresetName.h"
#include "cli/Usage.h"
#include "engine/Sizing.h"

namespace {

// The options that `command` takes, as the shell offers them.
std::string OptionWords(unsigned command) {
  std::string words;
  // An option is offered when its bits include the command's: --out, for split and join, is left
  // out for verify.
  for (const OptionSpec& option : kOptions)
    if (option.commands & command) words += std::string("--") + option.name + " ";
  return words + OptionForm(kHelpOption);
}

// The case of `_vlip` that completes the value of the options that take `valueName`; an empty
// action offers nothing (a number, a text).
std::string ValueCase(const char* valueName, const std::string& action) {
  std::string names;
  for (const OptionSpec& option : kOptions) {
    if (!option.valueName || std::string(option.valueName) != valueName) continue;
    if (!names.empty()) names += "|";
    names += std::string("--") + option.name;
  }
  // Without a name the case would have an empty pattern, which bash rejects as a syntax error.
  if (names.empty()) return "";
  return "    " + names + ")\n      " + (action.empty() ? "" : action + "\n      ") + "return ;;\n";
}

}  // namespace

std::string BashCompletion() {
  std::string commands;
  for (const CommandSpec& command : kCommands) commands += std::string(command.name) + " ";
  std::string presets;
  for (int i = 0; i < kPresetCount; ++i) presets += (i ? " " : "") + PresetWord(i);

  std::string script =
      "# bash completion for vlip: its commands, their options, preset names and files.\n"
      "_vlip() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
      "  COMPREPLY=()\n"
      "  # bash splits \"--preset=zip\" at the \"=\" into \"--preset\", \"=\" and \"zip\"\n"
      "  if [ \"$cur\" = = ]; then\n"
      "    cur=\n"
      "  elif [ \"$prev\" = = ] && [ \"$COMP_CWORD\" -ge 2 ]; then\n"
      "    prev=${COMP_WORDS[COMP_CWORD - 2]}\n"
      "  fi\n"
      "  if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
      "    mapfile -t COMPREPLY < <(compgen -W \"" +
      commands + "help " + OptionForm(kHelpOption) + " " + OptionForm(kVersionOption) +
      "\" -- \"$cur\")\n" +
      "    return\n"
      "  fi\n"
      "  case $prev in\n";
  for (const char* folder : {"FOLDER", "DIR"})
    script += ValueCase(folder,
                        "compopt -o filenames 2>/dev/null\n"
                        "      mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")");
  script += ValueCase("FILE",
                      "compopt -o filenames 2>/dev/null\n"
                      "      mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")");
  // ${cur,,} lowers the typed word before it is compared, so capitals also find a preset word in
  // small letters.
  script +=
      ValueCase("NAME", "mapfile -t COMPREPLY < <(compgen -W \"" + presets + "\" -- \"${cur,,}\")");
  // These cases only return, with COMPREPLY empty; without them the script would go on and offer
  // file names for a number or a text. An option with a new value name needs its case here or
  // above.
  for (const char* other : {"KB", "N", "TEXT", "PERCENT"}) script += ValueCase(other, "");
  script +=
      "  esac\n"
      "  local words\n"
      "  case ${COMP_WORDS[1]} in\n"
      "    help)\n"
      "      [ \"$COMP_CWORD\" -eq 2 ] &&\n"
      "        mapfile -t COMPREPLY < <(compgen -W \"" +
      commands +
      "\" -- \"$cur\")\n"
      "      return ;;\n";
  // Sets words for the command on the line; an unknown command falls to the last case and gets no
  // offers.
  for (const CommandSpec& command : kCommands)
    script +=
        std::string("    ") + command.name + ") words=\"" + OptionWords(command.bit) + "\" ;;\n";
  script +=
      "    *) return ;;\n"
      "  esac\n"
      "  if [[ $cur == -* ]]; then\n"
      "    mapfile -t COMPREPLY < <(compgen -W \"$words\" -- \"$cur\")\n"
      "    return\n"
      "  fi\n"
      "  compopt -o filenames 2>/dev/null\n"
      "  mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
      "}\n"
      "complete -F _vlip vlip\n";
  return script;
}
