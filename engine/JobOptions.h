// What a split or a join is to do: a value that stays the same while the job runs (as zstd keeps
// its parameters apart from its context). The windows fill it from their job state when a job
// starts, the command-line tool from its options; the split and the join only read it. What a
// running job counts and shows lies in its JobRun.
#pragma once

#include <memory>
#include <string>

#include "engine/SegmentCipher.h"
#include "engine/SegmentHeader.h"
#include "engine/SetFiles.h"
#include "engine/Sizing.h"

enum class JobKind {
  Split,  // the source into a set
  Join,   // a set back into its file
};

// What a finished join's restored file may take the place of, when a file holds its name.
enum class Replacing {
  FileFoundAtStart,  // the file that held the name when the job started, and nothing else
  Nothing,           // nothing: a file of the name is kept and the join fails
  Anything,          // whatever holds the name then
};

struct JobOptions {
  JobKind kind = JobKind::Split;

  // Split: the source, and the folder to create for the set (on removable media the medium's
  // folder, which may exist already). Join: the folder that receives the restored file.
  std::string sourcePath;
  std::string outputFolder;

  // Split: the source's size as it was inspected (a source that has changed since is refused)
  // and the layout to cut it into. A join's progress bar counts the set's segments, and one more
  // when `layout.lastSegmentSize` is not 0: the windows keep the layout of a source inspected
  // before the set, and their bar has always counted it so.
  SourceSize sourceSize = 0;
  SegmentLayout layout;
  // Split: how the set is rebuilt (a join reads sets with headers).
  SetVariant variant = SetVariant::Headers;
  // Split: a medium per segment; a new one is asked for before every segment but the first (and
  // before the recovery files), and the output folder may exist already.
  bool removableMedia = false;
  // Split: the share of the set, in percent, that recovery files beside it can rebuild
  // (RecoveryFiles.h); 0 writes none.
  uint32_t recoveryPercent = 0;

  // Split: the description for the header, shown before a join when `useDescription` is set.
  // Join: the description to show before the join starts; none when empty.
  bool useDescription = false;
  std::string description;

  // The cipher of the payloads of a set with headers; nullptr: stored plain. Raw pieces are
  // never enciphered.
  std::shared_ptr<SegmentCipher> cipher;

  // Join: check the set against its checksum file, when it has one.
  bool verifyChecksum = true;
  // Join: create `outputFolder` (one level, as a split does) when it is missing; a join that
  // then fails removes it again. Otherwise a missing folder fails the join.
  bool createOutputFolder = false;
  // Join: what the restored file may replace. The windows let it replace the file of its name
  // that the user saw when starting the job; the command-line tool replaces nothing, or with
  // --force anything.
  Replacing replacing = Replacing::FileFoundAtStart;

  // Join: what inspection read of the set: the first segment's header, and the set's base (the
  // chosen segment's path less its number and ".vlp").
  SegmentHeader header;
  std::string setBase;
};
