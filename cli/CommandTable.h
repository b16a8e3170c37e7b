// The commands and options of `vlip`, written once: the parser, the help text, the manual page
// and the shell completion are all read from these tables.
#pragma once

#include <cstddef>

enum class Command { Help, Version, Split, Join, Verify, Info };

// What the tool is, for the manual page's description (its name line takes the project's
// description, which the package's summary shares: VLIP_TOOL_SUMMARY).
inline constexpr const char* kToolDescription =
    "vlip cuts a file into a numbered set of segment files (repo0001.vlp, repo0002.vlp, ... "
    "for report.doc) of a chosen size or number, or sized for a medium, and joins such a set back "
    "into "
    "the file with its name, time stamps and attributes. It makes and reads the same sets as "
    "Vlip.exe on Windows; a set split with --bat is rebuilt there without Vlip.";

// The commands an option belongs to, as bits.
constexpr unsigned kForSplit = 1;
constexpr unsigned kForJoin = 2;
constexpr unsigned kForInfo = 4;
constexpr unsigned kForVerify = 8;
constexpr unsigned kForAny = kForSplit | kForJoin | kForInfo | kForVerify;

struct CommandSpec {
  const char* name;
  Command command;
  unsigned bit;          // kForSplit, kForJoin, kForVerify or kForInfo
  const char* operand;   // "SOURCE" or "SEGMENT"
  const char* synopsis;  // what follows "vlip NAME" in the usage lines
  const char* summary;   // what the command does
};

inline constexpr CommandSpec kCommands[] = {
    {"split", Command::Split, kForSplit, "SOURCE",
     "SOURCE --out FOLDER [--size KB | --count N | --preset NAME] [--bat] "
     "[--encrypt [--key-file FILE]] [--description TEXT] [--verbose | --quiet]",
     "Cuts SOURCE into a numbered set of segments in FOLDER, which the split creates and which "
     "must not exist yet (by default segments of the EMail preset). The first segment carries "
     "the file's name, time stamps, attributes and description."},
    {"join", Command::Join, kForJoin, "SEGMENT",
     "SEGMENT --out FOLDER [--force] [--segments-from DIR]... [--decrypt [--key-file FILE]] "
     "[--verbose | --quiet] [--no-verify]",
     "Rebuilds the file from the set that SEGMENT (any of its segments) belongs to, into the "
     "existing folder FOLDER, under the name stored in the set, with its time stamps and "
     "attributes. Segments are found in whatever letter case their folder spells them; when "
     "one cannot be opened and standard input is a terminal, the join asks for the medium that "
     "holds it. When the set's checksum file lies beside it, every segment and the rebuilt file "
     "must match it, or the join stops and keeps nothing."},
    {"verify", Command::Verify, kForVerify, "SEGMENT", "SEGMENT",
     "Checks every segment of the set that SEGMENT belongs to against the set's checksum file, "
     "lists each missing or damaged one, and writes nothing. It cannot check the encryption "
     "string: only a join can."},
    {"info", Command::Info, kForInfo, "SEGMENT", "SEGMENT [--segments-from DIR]...",
     "Shows what the header of the set that SEGMENT belongs to records, and writes nothing."},
};

struct OptionSpec {
  const char* name;       // without the leading "--"
  const char* valueName;  // "FOLDER", "KB", ...; nullptr: the option takes no value
  unsigned commands;      // the commands that take it (kForSplit | ...)
  const char* summary;
  bool repeatable = false;  // may be given more than once
};

inline constexpr OptionSpec kOptions[] = {
    {"out", "FOLDER", kForSplit | kForJoin,
     "The folder to write into: for a split a new folder, for a join an existing one."},
    {"size", "KB", kForSplit,
     "Segments of KB kilobytes each (1 KB is 1024 bytes); a set holds at most 9999, so a size that "
     "would need more is refused."},
    {"count", "N", kForSplit, "N segments of equal size (the last one may be smaller)."},
    {"preset", "NAME", kForSplit,
     "Segments that fit the medium NAME, one of the presets below; EMail when no layout is "
     "given."},
    {"bat", nullptr, kForSplit,
     "Writes raw pieces without a header and UnVlip.bat, which rebuilds the file with copy /b "
     "on Windows without Vlip (no encryption, no description)."},
    {"encrypt", nullptr, kForSplit, "Enciphers the segments with an encryption string."},
    {"decrypt", nullptr, kForJoin,
     "Deciphers the segments with the encryption string they were enciphered with."},
    {"force", nullptr, kForJoin,
     "Replaces an existing file of the restored name, which the join otherwise refuses to do."},
    {"segments-from", "DIR", kForJoin | kForInfo,
     "Looks for segments that are not beside SEGMENT in DIR too; may be given more than once, "
     "for a set spread over several folders.",
     true},
    {"verbose", nullptr, kForSplit | kForJoin,
     "Says what the job made (the summary line) also when standard error is no terminal."},
    {"quiet", nullptr, kForSplit | kForJoin,
     "Prints only errors: no progress line, description, warning or summary."},
    {"key-file", "FILE", kForSplit | kForJoin,
     "Reads the encryption string from the first line of FILE instead of asking for it."},
    {"description", "TEXT", kForSplit,
     "Stores TEXT (at most 299 characters) in the set; the join shows it."},
    {"no-verify", nullptr, kForJoin,
     "Joins without looking at the set's checksum file, also when it cannot be used."},
};

// The two options that any command line may hold, apart from kOptions (so their `commands` are
// not read): "--help" after any command, "--version" alone.
inline constexpr OptionSpec kHelpOption = {"help", nullptr, 0,
                                           "Shows the usage (of the command) and ends."};
inline constexpr OptionSpec kVersionOption = {"version", nullptr, 0,
                                              "Shows the program's version and ends."};
// The short form of kHelpOption.
inline constexpr const char* kHelpShortForm = "-h";

// Command lines that the manual page shows, each with what it does.
struct ExampleSpec {
  const char* line;
  const char* text;
};

inline constexpr ExampleSpec kExamples[] = {
    {"vlip split video.mp4 --out parts --preset cd-80",
     "Cuts video.mp4 into segments that each fit on an 80-minute CD, in the new folder parts."},
    {"vlip join parts/vide0003.vlp --out .",
     "Rebuilds video.mp4 in the current folder from the set that vide0003.vlp belongs to."},
    {"vlip split report.doc --out mail --size 2048 --encrypt --key-file key.txt",
     "Cuts report.doc into enciphered segments of 2 MB with the string on the first line of "
     "key.txt."},
};

// Paragraphs that the help text and the manual page both carry, each under its heading.
struct NoteSpec {
  const char* heading;  // the manual's section heading
  unsigned commands;    // the commands whose own help carries it too
  const char* text;
};

inline constexpr NoteSpec kNotes[] = {
    {"ENCRYPTION STRING", kForSplit | kForJoin,
     "The encryption string is read from the first line of --key-file, or asked for on the "
     "terminal without echo (twice for a split, to catch a typing error); it is never taken from "
     "the command line, where other users could "
     "see it. An empty string means the built-in default string."},
    {"CHECKSUM FILE", kForSplit | kForJoin | kForVerify,
     "Every split also writes PREFIX.sha256 (repo.sha256 for report.doc) beside the last "
     "segment: one line in the format of sha256sum for each segment file, then one for the "
     "file itself, so that sha256sum -c --ignore-missing repo.sha256 checks a set or a rebuilt "
     "file without Vlip. A set without it (made by an earlier version) joins as before, with a "
     "word on standard error that the file was not verified."},
    {"EXIT STATUS", kForSplit | kForJoin | kForVerify | kForInfo,
     "0 when the command did its work, 1 when it failed (one line on standard error says why, "
     "and nothing is left half-written), 2 for a usage error. A split or a join that Ctrl+C, "
     "SIGTERM or SIGHUP stops removes what it had written, says \"vlip: interrupted\" and "
     "exits with 128 plus the signal's number (130, 143, 129); a second signal ends it at "
     "once."},
};
