/*
 * Builds the help and version texts as strings from the tables of commands, options, synopsis
 * slots and notes, and prints nothing itself. UsageText first picks the commands for its topic and
 * gathers their bits in a mask, which then selects the options, the presets and the notes. Table
 * texts pass through TableText for their constants, then are cut into words and wrapped. Synopsis
 * pieces go to Wrap uncut, so that a line never breaks inside a bracketed group.
 */
#include "cli/Usage.h"

#include "cli/PresetName.h"
#include "engine/BatchFile.h"
#include "engine/RecoveryFiles.h"
#include "engine/SealedFormat.h"
#include "engine/SegmentHeader.h"
#include "engine/SetLimits.h"
#include "engine/Sizing.h"
#include "engine/Text.h"

namespace {

constexpr size_t kWidth = 79;         // the help fits a terminal of 80 columns
constexpr size_t kCommandColumn = 9;  // where the commands' texts begin
constexpr size_t kOptionColumn = 22;  // where the options' texts begin

// Only a blank separates words, and a run of blanks gives no empty word, so the spacing of a table
// text does not reach the help.
std::vector<std::string> WordsOf(const std::string& text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// `words` cut into lines of at most kWidth characters: the first word goes right after `line`,
// the lines after it begin with `indent` blanks.
std::string Wrap(std::string line, const std::vector<std::string>& words, size_t indent) {
  std::string text;
  // A line still at this length holds no word yet, so the next one goes on without a blank: the
  // lead or the indent already provides the gap.
  size_t start = line.size();  // where the words begin on this line
  for (const std::string& word : words) {
    bool first = line.size() == start;
    // The 1 is the blank before the word: a line of 70 characters takes a word of 8 (79 in all)
    // but not one of 9. A word too long for a line of its own is written whole and runs past
    // kWidth.
    if (!first && line.size() + 1 + word.size() > kWidth) {
      text += line + "\n";
      line.assign(indent, ' ');
      start = indent;
      first = true;
    }
    if (!first) line += ' ';
    line += word;
  }
  return text + line + "\n";
}

// `text` after `lead`, padded to `column` (or one blank when it is longer), wrapped there.
std::string Hanging(const std::string& lead, const std::string& text, size_t column) {
  // With column 22, "  --bat" and its blank make 8 characters and are padded to 22. A lead of 22
  // or more characters starts its text further right, while the lines after it still begin at the
  // column.
  std::string line = lead + " ";
  if (line.size() < column) line.resize(column, ' ');
  return Wrap(line, WordsOf(text), column);
}

// "EXIT STATUS" as a heading in the help: "Exit status:".
std::string HelpHeading(const char* heading) {
  std::string shown = heading;
  // Lowers from the second character on, so the first keeps its case; the length check keeps index
  // 1 inside the text.
  if (shown.size() > 1) LowerText(&shown[1]);
  return shown + ":\n";
}

std::string Paragraph(const std::string& text) {
  return Wrap("  ", WordsOf(text), 2);
}

}  // namespace

std::string CommandList(unsigned commands, const char* between, const char* last) {
  std::vector<const char*> names;
  for (const CommandSpec& command : kCommands)
    if (commands & command.bit) names.push_back(command.name);
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) {
    // Two names are joined by `last` alone, and a single name uses neither separator.
    if (i) list += i + 1 == names.size() ? last : between;
    list += names[i];
  }
  return list;
}

std::string OptionForm(const OptionSpec& option) {
  std::string form = std::string("--") + option.name;
  if (option.valueName) form += std::string(" ") + option.valueName;
  return form;
}

std::vector<const OptionSpec*> SlotOptions(const SynopsisSlot& slot, unsigned commandBit) {
  std::vector<const OptionSpec*> options;
  for (const OptionSpec& option : kOptions) {
    if ((slot.targets & Targets(option.target)) && (option.commands & commandBit))
      options.push_back(&option);
  }
  return options;
}

std::vector<std::string> SynopsisPieces(const CommandSpec& command) {
  // The operand goes in first, so the Inside case below finds a piece to look at even when no
  // earlier slot gave one.
  std::vector<std::string> pieces{command.operand};
  for (const SynopsisSlot& slot : kSynopsis) {
    std::string shown;
    bool repeatable = false;
    for (const OptionSpec* option : SlotOptions(slot, command.bit)) {
      if (!shown.empty()) shown += " | ";
      shown += OptionForm(*option);
      // One repeatable option is enough to put "..." after the whole group.
      repeatable = repeatable || option->repeatable;
    }
    if (shown.empty()) continue;
    // A required slot gets no brackets, and its words become separate pieces, so a line may break
    // between its alternatives.
    if (slot.form == SlotForm::Required) {
      for (const std::string& word : WordsOf(shown)) pieces.push_back(word);
      continue;
    }
    shown = "[" + shown + "]" + (repeatable ? "..." : "");
    // The group goes in before the closing bracket: "[--encrypt]" and "[--key-file FILE]" become
    // "[--encrypt [--key-file FILE]]". When the piece before does not end in "]", as after "...",
    // the group stands alone.
    if (slot.form == SlotForm::Inside && pieces.back().back() == ']') {
      pieces.back().insert(pieces.back().size() - 1, " " + shown);
    } else {
      pieces.push_back(shown);
    }
  }
  return pieces;
}

std::string TableText(const char* text) {
  const struct {
    const char* name;
    std::string value;
  } constants[] = {
      {"{kMaxSegmentCount}", std::to_string(kMaxSegmentCount)},
      {"{kMaxSegmentSize}", std::to_string(kMaxSegmentSize)},
      {"{kMaxHeaderText}", std::to_string(kMaxHeaderText)},
      {"{kBatchFileName}", kBatchFileName},
      {"{kSealedChunk}", std::to_string(kChunkSize / 1024) + " KiB"},
      {"{kSealedCost}", SealedCostText(kDefaultSealedCost)},
      {"{kMaxRecoveryPercent}", std::to_string(kMaxRecoveryPercent)},
  };
  std::string expanded = text;
  for (const auto& constant : constants) {
    const std::string name = constant.name;
    // The search goes on after the inserted value, so the loop ends even if a value held its own
    // name. A name in braces that is not in the list stays as written.
    for (size_t at = expanded.find(name); at != std::string::npos;
         at = expanded.find(name, at + constant.value.size())) {
      expanded.replace(at, name.size(), constant.value);
    }
  }
  return expanded;
}

std::string PresetsNote() {
  // The example is entry 3 of the preset table, so the sentence follows a change of that entry,
  // and the table needs at least four.
  return std::string("Letter case, blanks, \"-\" and \"_\" in NAME do not matter: ") +
         PresetWord(3) + " names " + kSizePresets[3].mainLabel + ".";
}

std::string PresetSize(int index) {
  const uint32_t kilobytes = PresetSegmentKilobytes(static_cast<uint32_t>(index));
  std::string text = std::to_string(kilobytes) + " KB";
  // A size that differs from the table's own means that the preset was cut down to the limit. The
  // index is not checked, so it must lie within the table.
  if (kilobytes != kSizePresets[index].kilobytes) text += ", the largest segment a set holds";
  return text;
}

std::string UsageText(Command topic) {
  unsigned shown = 0;
  std::string text;
  const char* lead = "usage: ";
  for (const CommandSpec& command : kCommands) {
    if (topic != Command::Help && topic != command.command) continue;
    shown |= command.bit;
    std::string line = std::string(lead) + "vlip " + command.name + " ";
    // Indenting by the length of the lead puts wrapped pieces under the first one: "usage: vlip
    // split " is 18 characters, so the next line starts with 18 blanks.
    text += Wrap(line, SynopsisPieces(command), line.size());
    // Seven blanks, as wide as "usage: ", line up the later commands under the first.
    lead = "       ";
  }
  if (topic == Command::Help) {
    text += std::string(lead) + "vlip help [COMMAND] | vlip COMMAND " + OptionForm(kHelpOption) +
            " | vlip " + OptionForm(kVersionOption) + "\n";
    text += "\nCommands:\n";
    for (const CommandSpec& command : kCommands)
      text += Hanging(std::string("  ") + command.name, TableText(command.summary), kCommandColumn);
  } else {
    for (const CommandSpec& command : kCommands)
      if (command.command == topic) text += "\n" + Paragraph(TableText(command.summary));
  }
  text += "\nOptions:\n";
  for (const OptionSpec& option : kOptions)
    if (option.commands & shown)
      text += Hanging("  " + OptionForm(option), TableText(option.summary), kOptionColumn);
  text += Hanging(std::string("  ") + kHelpShortForm + ", " + OptionForm(kHelpOption),
                  kHelpOption.summary, kOptionColumn);
  if (topic == Command::Help)
    text += Hanging("  " + OptionForm(kVersionOption), kVersionOption.summary, kOptionColumn);
  if (shown & kForSplit) {
    text += "\nPresets:\n" + Paragraph(PresetsNote());
    for (int i = 0; i < kPresetCount; ++i)
      text +=
          Hanging(std::string("  ") + kSizePresets[i].mainLabel, PresetSize(i), kCommandColumn + 2);
  }
  // The general help takes all notes whatever their command bits; a command's own help takes just
  // those that share its bit.
  for (const NoteSpec& note : kNotes)
    if (topic == Command::Help || (note.commands & shown))
      text += "\n" + HelpHeading(note.heading) + Paragraph(TableText(note.text));
  return text;
}

std::string VersionText() {
  return std::string("vlip ") + VLIP_VERSION + "\n";
}
