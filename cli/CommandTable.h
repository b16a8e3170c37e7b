// The commands and options of `vlip`, written once: the parser, the help text, the manual page
// and the shell completion are all read from these tables. Their texts may name a fact that the
// program keeps elsewhere by its constant, in braces ("at most {kMaxHeaderText} bytes"):
// the help and the manual page write the constant's value there (Usage.h: TableText).
#pragma once

#include <cstddef>

enum class Command { Help, Version, Split, Join, Verify, Info, Repair };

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
constexpr unsigned kForRepair = 16;
constexpr unsigned kForAny = kForSplit | kForJoin | kForInfo | kForVerify | kForRepair;

struct CommandSpec {
  const char* name;
  Command command;
  unsigned bit;         // kForSplit, kForJoin, kForVerify, kForInfo or kForRepair
  const char* operand;  // "SOURCE" or "SEGMENT": the synopsis's first word, before the options
  const char* summary;  // what the command does
};

inline constexpr CommandSpec kCommands[] = {
    {"split", Command::Split, kForSplit, "SOURCE",
     "Cuts SOURCE into a numbered set of segments in FOLDER, which the split creates and which "
     "must not exist yet (by default segments of the EMail preset). The first segment carries "
     "the file's name, time stamps, attributes and description."},
    {"join", Command::Join, kForJoin, "SEGMENT",
     "Rebuilds the file from the set that SEGMENT (any of its segments) belongs to, into the "
     "existing folder FOLDER, under the name stored in the set, with its time stamps and "
     "attributes. Segments are found in whatever letter case their folder spells them; when "
     "one cannot be opened and standard input is a terminal, the join asks for the medium that "
     "holds it. When the set's checksum file lies beside it, every segment and the rebuilt file "
     "must match it, or the join stops and keeps nothing."},
    {"verify", Command::Verify, kForVerify, "SEGMENT",
     "Checks every segment of the set that SEGMENT belongs to against the set's checksum file, "
     "lists each missing or damaged one, and writes nothing; of a set of raw pieces (--bat) also "
     "its {kBatchFileName}. With recovery files beside the set, it says whether they could "
     "repair the damage. It cannot check the encryption string: only a join can."},
    {"info", Command::Info, kForInfo, "SEGMENT",
     "Shows what the header of the set that SEGMENT belongs to records, and how much recovery "
     "data lies beside the set, and writes nothing."},
    {"repair", Command::Repair, kForRepair, "SEGMENT",
     "Rebuilds every missing or damaged file of the set that SEGMENT belongs to from the set's "
     "recovery files, each as a new complete file put in its place, leaves every intact file "
     "as it is, and then verifies the set. It needs no encryption string."},
};

// What an option sets: the parser handles each target in one case of its own (Options.cpp),
// and the synopses place the options by target (kSynopsis).
enum class OptionTarget {
  Out,
  Size,
  Count,
  Preset,
  Bat,
  Recovery,
  Encrypt,
  Encrypt13,
  Decrypt,
  Force,
  SegmentsFrom,
  Verbose,
  Quiet,
  KeyFile,
  Description,
  NoVerify,
  Help,     // kHelpOption, read before the options
  Version,  // kVersionOption, read before the options
};

struct OptionSpec {
  OptionTarget target;
  const char* name;       // without the leading "--"
  const char* valueName;  // "FOLDER", "KB", ...; nullptr: the option takes no value
  unsigned commands;      // the commands that take it (kForSplit | ...)
  const char* summary;
  bool repeatable = false;  // may be given more than once
};

inline constexpr OptionSpec kOptions[] = {
    {OptionTarget::Out, "out", "FOLDER", kForSplit | kForJoin,
     "The folder to write into: for a split a new folder, for a join an existing one."},
    {OptionTarget::Size, "size", "KB", kForSplit,
     "Segments of KB kilobytes each (1 KB is 1024 bytes); a set holds at most {kMaxSegmentCount}, "
     "so "
     "a size that "
     "would need more is refused."},
    {OptionTarget::Count, "count", "N", kForSplit,
     "N segments: N - 1 of one size and a last one with the rest, which may be smaller than the "
     "others or up to N - 1 bytes larger. A count whose segments would be larger than "
     "{kMaxSegmentSize} bytes, the largest a set holds, is raised to the smallest count that "
     "fits, with a warning."},
    {OptionTarget::Preset, "preset", "NAME", kForSplit,
     "Segments that fit the medium NAME, one of the presets below; EMail when no layout is "
     "given."},
    {OptionTarget::Bat, "bat", nullptr, kForSplit,
     "Writes raw pieces without a header and {kBatchFileName}, which rebuilds the file with copy "
     "/b "
     "on Windows without Vlip (no encryption, no description)."},
    {OptionTarget::Recovery, "recovery", "PERCENT", kForSplit,
     "Also writes recovery files from which up to PERCENT percent of the set's bytes can be "
     "rebuilt, 1 to {kMaxRecoveryPercent}; 0, the default, writes none."},
    {OptionTarget::Encrypt, "encrypt", nullptr, kForSplit,
     "Enciphers and authenticates the segments with AES-256-GCM, under a key that Argon2id "
     "derives from an encryption string, which may not be empty: without the string nobody can "
     "read them, and a join refuses a set in which any byte was changed, added or lost. Vlip 1.3 "
     "cannot join such a set."},
    {OptionTarget::Encrypt13, "encrypt-1.3", nullptr, kForSplit,
     "Enciphers the segments with the cipher of Vlip 1.3 instead, for receivers who still run "
     "1.3. It is compatible with 1.3 and not secure: it only keeps the contents from casual "
     "eyes, anyone who knows 32 bytes of the file can recover the key from the set, only the "
     "first 32 characters of the string are used, and a changed byte is not noticed."},
    {OptionTarget::Decrypt, "decrypt", nullptr, kForJoin,
     "Deciphers the segments with the encryption string they were enciphered with. A set made "
     "with --encrypt needs it, and a wrong string stops the join before anything is written; a "
     "set of Vlip 1.3 or made with --encrypt-1.3 is deciphered with the 1.3 cipher, which "
     "cannot tell a wrong string unless the set has its checksum file."},
    {OptionTarget::Force, "force", nullptr, kForJoin,
     "Replaces an existing file of the restored name, which the join otherwise refuses to do."},
    {OptionTarget::SegmentsFrom, "segments-from", "DIR",
     kForJoin | kForInfo | kForVerify | kForRepair,
     "Looks for segments that are not beside SEGMENT in DIR too; may be given more than once, "
     "for a set spread over several folders.",
     true},
    {OptionTarget::Verbose, "verbose", nullptr, kForSplit | kForJoin,
     "Says what the job made (the summary line) also when standard error is no terminal."},
    {OptionTarget::Quiet, "quiet", nullptr, kForSplit | kForJoin,
     "Prints only errors: no progress line, description, warning or summary."},
    {OptionTarget::KeyFile, "key-file", "FILE", kForSplit | kForJoin,
     "Reads the encryption string from the first line of FILE instead of asking for it."},
    {OptionTarget::Description, "description", "TEXT", kForSplit,
     "Stores TEXT (at most {kMaxHeaderText} bytes, fewer characters where they are not ASCII) in "
     "the set; the join shows it."},
    {OptionTarget::NoVerify, "no-verify", nullptr, kForJoin,
     "Joins without looking at the set's checksum file, also when it cannot be used."},
};

// A set of option targets, as bits.
constexpr unsigned Targets(OptionTarget target) {
  return 1u << static_cast<unsigned>(target);
}
constexpr unsigned Targets(OptionTarget first, OptionTarget second) {
  return Targets(first) | Targets(second);
}
constexpr unsigned Targets(OptionTarget first, OptionTarget second, OptionTarget third) {
  return Targets(first, second) | Targets(third);
}

enum class SlotForm {
  Optional,  // in brackets: "[--bat]"
  Required,  // bare: "--out FOLDER"
  Inside,    // in brackets inside the slot shown before it: "[--encrypt [--key-file FILE]]"
};

// One place in the commands' synopses, which follow "vlip NAME OPERAND" in this order. A slot
// holds the options of `targets` that the command takes (kOptions' `commands`), in kOptions'
// order and separated by " | " (they exclude each other); a command that takes none of them
// does not show it. A repeatable option is followed by "...". The names and values come from
// kOptions.
struct SynopsisSlot {
  SlotForm form;
  unsigned targets;  // Targets(...)
};

inline constexpr SynopsisSlot kSynopsis[] = {
    {SlotForm::Required, Targets(OptionTarget::Out)},
    {SlotForm::Optional, Targets(OptionTarget::Size, OptionTarget::Count, OptionTarget::Preset)},
    {SlotForm::Optional, Targets(OptionTarget::Bat)},
    {SlotForm::Optional, Targets(OptionTarget::Recovery)},
    {SlotForm::Optional, Targets(OptionTarget::Force)},
    {SlotForm::Optional, Targets(OptionTarget::SegmentsFrom)},
    {SlotForm::Optional, Targets(OptionTarget::Encrypt, OptionTarget::Encrypt13)},
    {SlotForm::Optional, Targets(OptionTarget::Decrypt)},
    {SlotForm::Inside, Targets(OptionTarget::KeyFile)},
    {SlotForm::Optional, Targets(OptionTarget::Description)},
    {SlotForm::Optional, Targets(OptionTarget::Verbose, OptionTarget::Quiet)},
    {SlotForm::Optional, Targets(OptionTarget::NoVerify)},
};

// The two options that any command line may hold, apart from kOptions (so their `commands` are
// not read): "--help" after any command, "--version" alone.
inline constexpr OptionSpec kHelpOption = {OptionTarget::Help, "help", nullptr, 0,
                                           "Shows the usage (of the command) and ends."};
inline constexpr OptionSpec kVersionOption = {OptionTarget::Version, "version", nullptr, 0,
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

// The manual pages that the manual page's SEE ALSO names, all of section 1: the format of the
// checksum file, the split that cuts a file for a machine without Vlip, and recovery files.
inline constexpr const char* kSeeAlso[] = {"sha256sum", "split", "par2"};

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
     "see it. It is taken as its bytes stand (UTF-8 on Linux and in vlip.exe alike). A set made "
     "with --encrypt needs a string that is not empty; the 1.3 cipher takes the built-in "
     "default string for an empty one, which anyone can undo. A string from a file or a "
     "pipe (--key-file FILE, where FILE may be a pipe such as /dev/stdin or <(COMMAND)) is its "
     "first line as it stands, read once without a second asking, so a typing error in it is "
     "not caught. Without any terminal or console (a service, a scheduled job) the string is "
     "the first line of standard input, read without a prompt."},
    {"ENCRYPTED SETS", kForSplit | kForJoin | kForInfo,
     "A set made with --encrypt is cut into chunks of {kSealedChunk}, each enciphered and "
     "authenticated with AES-256-GCM together with the set's header. Its key is derived from "
     "the string and a random salt of the set with Argon2id at a cost that the set records "
     "(for a new set {kSealedCost}), so that every guess at the string costs as much. The "
     "header (name, time stamps, attributes, description) stays readable: info shows it "
     "without the string, and names the kind of set. A wrong string is told within the key's "
     "derivation, before anything is written; a segment with a changed byte, one in another "
     "place or from another set, one cut short or grown stops the join, which names it and "
     "keeps nothing."},
    {"CHECKSUM FILE", kForSplit | kForJoin | kForVerify,
     "Every split also writes PREFIX.sha256 (repo.sha256 for report.doc) beside the last "
     "segment: one line in the format of sha256sum for each segment file, then one for the "
     "file itself, so that sha256sum -c --ignore-missing repo.sha256 checks a set or a rebuilt "
     "file without Vlip. A set made with --encrypt has the segment lines only: a digest of the "
     "file would let anyone confirm a guess of its contents, and the join proves the file by "
     "its authentication instead. A set without it (made by an earlier version) joins as "
     "before, with a word on standard error that the file was not verified."},
    {"RECOVERY FILES", kForSplit | kForJoin | kForVerify | kForInfo | kForRepair,
     "split --recovery PERCENT also writes, beside the checksum file, PREFIX.par2 and recovery "
     "volumes PREFIX.volFIRST+COUNT.par2 in the PAR2 2.0 format, which par2 reads too: they "
     "cover the segment files as they are stored (enciphered ones as they are, so that a repair "
     "needs no encryption string and shows nothing of the file) and the batch file of raw "
     "pieces. Any PAR2 files beside a set whose names begin with its prefix are taken as its "
     "recovery files, also those that par2 create made. A join that finds a segment missing, "
     "cut short or unlike its line in the checksum file rebuilds it from them into a file of "
     "its own in FOLDER and restores the file as from a whole set, without changing the set, "
     "and says which segments it rebuilt; repair rebuilds the set itself. When the recovery "
     "data is not enough, both stop and say how many slices are missing. info says how much "
     "recovery data a set has, and verify whether it could repair what it finds damaged. On "
     "removable media the recovery files go onto a "
     "medium of their own after the last segment; a join there repairs only when they are in "
     "reach, so copy the media into one folder first."},
    {"EXIT STATUS", kForSplit | kForJoin | kForVerify | kForInfo | kForRepair,
     "0 when the command did its work, 1 when it failed (one line on standard error says why, "
     "and nothing is left half-written), 2 for a usage error. A split or a join that Ctrl+C, "
     "SIGTERM or SIGHUP stops (on Windows also a closed console window, a logoff or a "
     "shutdown) removes what it had written, says \"vlip: interrupted\" and exits with 128 "
     "plus the signal's number (130, 143, 129); signals that follow the first do not cut that "
     "short."},
};
