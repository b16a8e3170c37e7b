#include "cli/ConsoleText.h"

#include <cstdio>

#include "platform/Console.h"

std::string Printable(const std::string& text) {
  std::string shown = text;
  for (char& c : shown) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return shown;
}

std::string Shown(const std::string& programPath) {
  return Printable(platform::ConsolePathOf(programPath));
}

int PrintFailure(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "vlip: %s\n", Printable(message).c_str());
  return kExitFailed;
}

namespace {
Verbosity verbosity = Verbosity::Normal;
}  // namespace

void SetVerbosity(Verbosity chosen) {
  verbosity = chosen;
}

Verbosity CurrentVerbosity() {
  return verbosity;
}

void PrintSummary(const std::string& summary) {
  bool shown = verbosity == Verbosity::Verbose ||
               (verbosity == Verbosity::Normal && platform::StandardErrorIsTerminal());
  if (!shown) return;
  std::fflush(stdout);
  std::fprintf(stderr, "vlip: %s\n", Printable(summary).c_str());
}

void PrintWarning(const std::string& message) {
  if (verbosity == Verbosity::Quiet) return;
  std::fflush(stdout);
  std::fprintf(stderr, "vlip: warning: %s\n", Printable(message).c_str());
}
