#include <cstdio>

#include "cli/Commands.h"
#include "cli/ConsoleText.h"
#include "cli/RecoveryReport.h"
#include "cli/SegmentSearch.h"
#include "cli/SetHeader.h"
#include "cli/SetPayloads.h"
#include "engine/BatchFile.h"
#include "engine/FirstSegment.h"
#include "engine/SealedFormat.h"
#include "engine/SegmentFormat.h"
#include "platform/Files.h"

namespace {

// A FILETIME as "YYYY-MM-DD hh:mm:ss UTC"; 0 is "not recorded".
std::string TimeText(platform::FileTime ticks) {
  if (ticks == 0) return "not recorded";
  uint64_t seconds = ticks / 10000000;
  int64_t days = static_cast<int64_t>(seconds / 86400);
  uint64_t rest = seconds % 86400;
  // Days since 1601-01-01 to a civil date: shift to an era that starts on 0000-03-01.
  int64_t z = days + 584694;  // 1601-01-01 is day 584,694 after 0000-03-01
  int64_t era = z / 146097;
  int64_t dayOfEra = z - era * 146097;
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int64_t monthShifted = (5 * dayOfYear + 2) / 153;
  int64_t day = dayOfYear - (153 * monthShifted + 2) / 5 + 1;
  int64_t month = monthShifted < 10 ? monthShifted + 3 : monthShifted - 9;
  int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02u:%02u:%02u UTC", static_cast<int>(year),
                static_cast<int>(month), static_cast<int>(day), static_cast<unsigned>(rest / 3600),
                static_cast<unsigned>(rest / 60 % 60), static_cast<unsigned>(rest % 60));
  return text;
}

std::string AttributeText(uint32_t attributes) {
  static const struct {
    uint32_t bit;
    const char* name;
  } kNames[] = {
      {platform::kAttributeReadOnly, "read-only"}, {platform::kAttributeHidden, "hidden"},
      {platform::kAttributeSystem, "system"},      {platform::kAttributeDirectory, "directory"},
      {platform::kAttributeArchive, "archive"},    {platform::kAttributeNormal, "normal"},
  };
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(attributes));
  std::string shown = text;
  for (const auto& entry : kNames)
    if (attributes & entry.bit) shown += std::string(" ") + entry.name;
  return shown;
}

// The size of the file that the set restores, when every segment can be found: the sum of their
// payloads, checked against the header's 16 bits.
std::string RestoredSizeText(const InspectedSet& set) {
  uint64_t payloads = 0;
  std::string missing;
  if (!SumPayloads(set, &payloads, &missing)) return "unknown (" + missing + ")";
  std::string text = std::to_string(payloads) + " bytes, the sum of the segments' payloads";
  if ((payloads & 0xFFFF) != (set.header.sourceSize & 0xFFFF))
    text += "; the header's size differs, so a segment is cut short or too long";
  return text;
}

// What kind of set it is: "enciphered, AES-256-GCM, Argon2id 256 MiB/3/4", or "1.3 cipher or
// plain"; for a sealed set that this version does not open, why not.
std::string VariantText(const InspectedSet& set) {
  if (!set.sealedProblem) return set.variant;
  if (std::string(set.sealedProblem) == kLaterRecordVersion)
    return "enciphered by a later version of Vlip, which this version cannot join";
  std::string problem = set.sealedProblem;
  if (problem[0] >= 'A' && problem[0] <= 'Z') problem[0] = static_cast<char>(problem[0] + 32);
  return set.variant + " (" + problem + ": this version does not join it)";
}

}  // namespace

int RunInfo(const CliOptions& options) {
  std::string error;
  InspectedSet set;
  if (!SetSegmentFolders(options.segmentFolders, &error)) return PrintFailure(error);
  if (!ReadSetHeader(options.file, &set, &error)) {
    // A piece with the batch file of raw pieces beside it; any other file is no set at all.
    if (set.headerlessFirst.empty() ||
        !platform::Exists(
            FindSetFile(SetFilesOfBase(set.base, 1, SetVariant::RawPieces), SetFileKind::BatchFile)
                ->path))
      return PrintFailure(error);
    // Raw pieces hold nothing but the file's bytes: there is no header to show.
    std::printf("First segment:  %s\n", Shown(set.headerlessFirst).c_str());
    std::printf("Encryption:     %s\n", kRawPiecesVariant);
    std::printf("Raw piece:      no header; the set is rebuilt by its %s\n", kBatchFileName);
    return EndStandardOutput();
  }
  const SegmentHeader& header = set.header;
  std::printf("First segment:  %s\n",
              Shown(FindSegment(FindSetFile(set.files, SetFileKind::Segment)->path)).c_str());
  std::printf("File name:      %s\n", Printable(set.sourceName).c_str());
  std::printf("Segments:       %u\n", static_cast<unsigned>(header.segmentCount));
  std::printf("Encryption:     %s\n", VariantText(set).c_str());
  std::printf("Description:    %s\n",
              header.useDescription ? Printable(DescriptionOf(header)).c_str() : "(none)");
  std::printf("Size mod 65536: %u\n", static_cast<unsigned>(header.sourceSize));
  std::printf("File size:      %s\n", RestoredSizeText(set).c_str());
  std::printf("Created:        %s\n", TimeText(header.creationTime).c_str());
  std::printf("Last access:    %s\n", TimeText(header.lastAccessTime).c_str());
  std::printf("Last write:     %s\n", TimeText(header.lastWriteTime).c_str());
  std::printf("Attributes:     %s\n", AttributeText(header.sourceAttributes).c_str());
  bool checksumsFound = false;
  std::string checksums = FindChecksumFile(set.base, &checksumsFound);
  std::printf("Checksum file:  %s\n",
              checksumsFound ? Shown(checksums).c_str() : "none beside the set");
  PrintRecoveryReport(set.base, set.header.segmentCount, set.files);
  return EndStandardOutput();
}
