// The texts that `vlip` shows about itself, made from the command table: the help, the
// version, and the pieces that the manual page shares with the help.
#pragma once

#include <string>
#include <vector>

#include "cli/CommandTable.h"

// The usage of every command (`topic` Command::Help) or of one command, ending in a line end.
std::string UsageText(Command topic);
// "vlip 1.3.0.3" and a line end: the project's version.
std::string VersionText();

// The names of the commands in `commands` (kForSplit | ...), in the table's order, with `between`
// between two of them and `last` before the last: "split, join or info".
std::string CommandList(unsigned commands, const char* between, const char* last);
// An option as it is written: "--size KB", "--bat".
std::string OptionForm(const OptionSpec& option);
// The options of `slot` that the command `commandBit` (kForSplit, ...) takes, in kOptions' order.
std::vector<const OptionSpec*> SlotOptions(const SynopsisSlot& slot, unsigned commandBit);
// The synopsis of `command`, after "vlip NAME", made from kSynopsis and kOptions and cut into
// the pieces that a line may break between: words outside brackets and whole bracketed groups
// ("[--encrypt [--key-file FILE]]").
std::vector<std::string> SynopsisPieces(const CommandSpec& command);
// A text of the command table with each constant named in braces replaced by its value:
// "at most {kMaxHeaderText} bytes" gives "at most 299 bytes".
std::string TableText(const char* text);
// The sentence about the names that --preset takes.
std::string PresetsNote();
// The size of the segments that the preset `index` of the preset table gives: "900 KB", or
// "3906250 KB, the largest segment a set holds" for one larger than that.
std::string PresetSize(int index);
