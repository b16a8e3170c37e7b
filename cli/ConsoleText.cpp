#include "cli/ConsoleText.h"

#include <cstdio>

#include "engine/Utf8.h"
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

namespace {

// How a character of a name counts for its quoting.
struct CharacterClass {
  bool forcesQuotes;      // a shell would take it for something else
  bool fitsDoubleQuotes;  // it stands for itself between double quotes
};

CharacterClass ClassOf(const std::string& name, size_t at) {
  const char c = name[at];
  switch (c) {
    case ' ':
    case '\'':
      return {true, true};
    case '#':
    case '~':  // special only where a word starts
      return {at == 0, true};
    case '{':
    case '}':  // special only alone
      return {name.size() == 1, true};
    case '!':
    case '"':
    case '$':
    case '&':
    case '(':
    case ')':
    case '*':
    case ';':
    case '<':
    case '=':
    case '>':
    case '?':
    case '[':
    case '\\':
    case '^':
    case '`':
    case '|':
      return {true, false};
    default:
      return {false, true};
  }
}

// The bytes of the character at `at` when it is printable, 0 when it is to be escaped byte by
// byte (`*length` bytes): a control character, a C1 control in UTF-8, a byte that is no UTF-8.
size_t PrintableLength(const std::string& name, size_t at, size_t* length) {
  const auto byte = static_cast<unsigned char>(name[at]);
  if (byte < 0x20 || byte == 0x7F) {
    *length = 1;
    return 0;
  }
  const size_t sequence = Utf8SequenceLength(name, at);
  if (sequence == 0) {
    *length = 1;
    return 0;
  }
  const bool c1 = byte == 0xC2 && static_cast<unsigned char>(name[at + 1]) <= 0x9F;
  *length = sequence;
  return c1 ? 0 : sequence;
}

// `byte` as it is written inside $'...'.
std::string Escaped(unsigned char byte) {
  switch (byte) {
    case '\a':
      return "\\a";
    case '\b':
      return "\\b";
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\v':
      return "\\v";
    case '\f':
      return "\\f";
    case '\r':
      return "\\r";
    default: {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(byte));
      return octal;
    }
  }
}

}  // namespace

std::string QuotedName(const std::string& name) {
  if (name.empty()) return "''";
  bool quoted = false, singleQuote = false, doubleQuotesFit = true;
  for (size_t at = 0; at < name.size();) {
    size_t length = 0;
    if (PrintableLength(name, at, &length) == 0) {
      quoted = true;
      doubleQuotesFit = false;
    } else if (length == 1) {
      const CharacterClass kind = ClassOf(name, at);
      quoted = quoted || kind.forcesQuotes;
      doubleQuotesFit = doubleQuotesFit && kind.fitsDoubleQuotes;
      singleQuote = singleQuote || name[at] == '\'';
    }
    at += length;
  }
  if (!quoted) return name;
  if (singleQuote && doubleQuotesFit) return "\"" + name + "\"";

  // Between single quotes; a single quote as '\'', a run of escaped bytes as '$'...'.
  std::string shown = "'";
  bool escaping = false;  // inside $'...'
  for (size_t at = 0; at < name.size();) {
    size_t length = 0;
    if (PrintableLength(name, at, &length) == 0) {
      if (!escaping) shown += "'$'";
      escaping = true;
      for (size_t i = 0; i < length; ++i)
        shown += Escaped(static_cast<unsigned char>(name[at + i]));
    } else if (name[at] == '\'') {
      shown += "'\\''";
      escaping = false;
    } else {
      if (escaping) shown += "''";
      escaping = false;
      shown += name.substr(at, length);
    }
    at += length;
  }
  return shown + "'";
}

std::string Quoted(const std::string& programPath) {
  return QuotedName(platform::ConsolePathOf(programPath));
}

std::string FailureLine(const JobFailure& failure) {
  std::string what = failure.what;
  if (!failure.subject.empty()) {
    const size_t at = what.find(failure.subject);
    if (at != std::string::npos)
      what.replace(at, failure.subject.size(), QuotedName(failure.subject));
  }
  if (!what.empty() && what[0] >= 'A' && what[0] <= 'Z') what[0] = static_cast<char>(what[0] + 32);
  std::string line = what;
  for (size_t i = 0; i < failure.files.size(); ++i)
    line += (i == 0 ? ": " : ", ") + Quoted(failure.files[i]);
  if (!failure.reason.empty()) line += ": " + failure.reason;
  return line;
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

int PrintFailure(const JobFailure& failure) {
  return PrintFailure(FailureLine(failure));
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
