#include "cli/ManualPage.h"

#include <iterator>

#include "cli/CommandTable.h"
#include "cli/Usage.h"
#include "engine/Sizing.h"

namespace {

constexpr const char* kManualDate = "2026-12-20";  // the date of the manual's last change
constexpr size_t kLineLength = 80;                 // mandoc's style: no input line longer than this

// `text` as roff text: backslashes and minus signs escaped, no request at a line's start.
std::string Roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::string Bold(const std::string& text) {
  return "\\fB" + Roff(text) + "\\fR";
}

// A synopsis piece with its option names in bold and its placeholders (capitals) in italics.
std::string SynopsisRoff(const std::string& piece) {
  std::string out, word;
  auto flush = [&] {
    if (word.empty()) return;
    bool placeholder = word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
    out += word.compare(0, 2, "--") == 0 ? Bold(word)
           : placeholder                 ? "\\fI" + word + "\\fR"
                                         : Roff(word);
    word.clear();
  };
  for (char c : piece) {
    if (c == '[' || c == ']' || c == '|' || c == ' ') {
      flush();
      out += c;
    } else {
      word += c;
    }
  }
  flush();
  return out;
}

std::string Heading(const char* heading) {
  return std::string(".SH \"") + heading + "\"\n";
}

// `line`, a line of text, cut at blanks into lines of at most kLineLength bytes where it can
// be (a word longer than that stays whole). In text a line end is a blank, so the output reads
// the same; a line that would begin with a control character is escaped.
std::string WrappedText(const std::string& line) {
  std::string out;
  size_t start = 0;
  while (line.size() - start > kLineLength) {
    size_t cut = line.rfind(' ', start + kLineLength);
    if (cut == std::string::npos || cut <= start) cut = line.find(' ', start + kLineLength);
    if (cut == std::string::npos) break;
    out += line.substr(start, cut - start) + "\n";
    start = cut + 1;
    if (line[start] == '.' || line[start] == '\'') out += "\\&";
  }
  return out + line.substr(start) + "\n";
}

// `page` with every text line wrapped; requests (lines that begin with ".") stay as they are.
std::string WrappedPage(const std::string& page) {
  std::string out;
  size_t start = 0;
  while (start < page.size()) {
    size_t end = page.find('\n', start);
    if (end == std::string::npos) end = page.size();
    std::string line = page.substr(start, end - start);
    out += line.compare(0, 1, ".") == 0 ? line + "\n" : WrappedText(line);
    start = end + 1;
  }
  return out;
}

}  // namespace

std::string ManualPage() {
  std::string page = std::string(".TH VLIP 1 ") + kManualDate + " \"vlip " + VLIP_VERSION +
                     "\" \"User Commands\"\n";
  page += Heading("NAME") + "vlip \\- " + Roff(VLIP_TOOL_SUMMARY) + "\n";
  page += Heading("SYNOPSIS");
  for (const CommandSpec& command : kCommands) {
    page += Bold(std::string("vlip ") + command.name);
    for (const std::string& piece : SynopsisPieces(command)) page += " " + SynopsisRoff(piece);
    page += "\n.br\n";
  }
  page += Bold("vlip help") + " [\\fICOMMAND\\fR] | " + Bold("vlip") + " \\fICOMMAND\\fR " +
          Bold(OptionForm(kHelpOption)) + " | " + Bold("vlip " + OptionForm(kVersionOption)) + "\n";
  page += Heading("DESCRIPTION") + Roff(kToolDescription) + "\n";
  page += Heading("COMMANDS");
  for (const CommandSpec& command : kCommands)
    page += ".TP\n" + Bold(command.name) + "\n" + Roff(TableText(command.summary)) + "\n";
  page += Heading("OPTIONS");
  for (const OptionSpec& option : kOptions) {
    page += ".TP\n" + Bold(std::string("--") + option.name);
    if (option.valueName) page += std::string(" \\fI") + option.valueName + "\\fR";
    page += "\n" + Roff(TableText(option.summary)) + " Taken by " +
            CommandList(option.commands, " and ", " and ") + ".\n";
  }
  page += ".TP\n" + Bold(kHelpShortForm) + ", " + Bold(OptionForm(kHelpOption)) + "\n" +
          Roff(kHelpOption.summary) + "\n";
  page += ".TP\n" + Bold(OptionForm(kVersionOption)) + "\n" + Roff(kVersionOption.summary) + "\n";
  page += Heading("PRESETS") + Roff(PresetsNote()) + "\n.PP\n.PD 0\n";
  for (int i = 0; i < kPresetCount; ++i)
    page += ".TP 12\n" + Bold(kSizePresets[i].mainLabel) + "\n" + PresetSize(i) + "\n";
  page += ".PD\n";
  for (const NoteSpec& note : kNotes)
    page += Heading(note.heading) + Roff(TableText(note.text)) + "\n";
  page += Heading("EXAMPLES");
  for (const ExampleSpec& example : kExamples) {
    if (&example != kExamples) page += ".PP\n";  // a heading starts a paragraph itself
    page += Bold(example.line) + "\n.RS\n" + Roff(example.text) + "\n.RE\n";
  }
  page += Heading("SEE ALSO");
  const size_t others = std::size(kSeeAlso);
  for (size_t i = 0; i < others; ++i)
    page += std::string(".BR ") + kSeeAlso[i] + " (1)" + (i + 1 < others ? "," : "") + "\n";
  return WrappedPage(page);
}
