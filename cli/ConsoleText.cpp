#include "cli/ConsoleText.h"

#include <cstdio>

#include "platform/Console.h"

namespace {

Verbosity verbosity = Verbosity::Normal;

// A root ("\" on POSIX, "C:\" on Windows) keeps its separator: without it it names another folder.
bool IsRoot(const std::string& folder) {
  return folder == "\\" || (folder.size() == 3 && folder[1] == ':' && folder[2] == '\\');
}

// "vlip: " and `text`, made printable, as one line on standard error, after what the command
// wrote to standard output so far.
void PrintLine(const std::string& text) {
  std::fflush(stdout);
  std::fprintf(stderr, "vlip: %s\n", Printable(text).c_str());
}

}  // namespace

std::string Printable(const std::string& text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (byte < 0x20 || byte == 0x7F) {
      shown += '?';
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      // U+0080 to U+009F in UTF-8: controls that some terminals obey (U+009B opens a control
      // sequence). A Windows-1252 name read from an old header can hold them.
      shown += '?';
      ++i;
    } else {
      shown += text[i];
    }
  }
  return shown;
}

std::string Shown(const std::string& programPath) {
  return Printable(platform::ConsolePathOf(programPath));
}

bool FolderFromConsole(const std::string& typed, bool keepRoot, std::string* folder) {
  if (!platform::FolderPathFromConsole(typed, folder)) return false;
  while (folder->size() > 1 && folder->back() == '\\' && !(keepRoot && IsRoot(*folder)))
    folder->pop_back();
  return true;
}

int PrintFailure(const std::string& message) {
  PrintLine(message);
  return kExitFailed;
}

int EndStandardOutput() {
  // A write that failed before (a full disk) sets the error flag and drops the buffer, so the
  // last flush alone can succeed although output was lost.
  bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
  return written ? kExitDone : PrintFailure("cannot write to standard output");
}

void SetVerbosity(Verbosity chosen) {
  verbosity = chosen;
}

Verbosity CurrentVerbosity() {
  return verbosity;
}

void PrintSummary(const std::string& summary) {
  bool shown = verbosity == Verbosity::Verbose ||
               (verbosity == Verbosity::Normal && platform::StandardErrorIsTerminal());
  if (shown) PrintLine(summary);
}

void PrintWarning(const std::string& message) {
  if (verbosity != Verbosity::Quiet) PrintLine("warning: " + message);
}
