// What the PAR2 files of a set hold, read from any of them: any may be lost, cut or damaged.
// Each file is scanned for packets; one whose checksum fails, whose length does not fit or whose
// layout does not hold is skipped and the scan goes on at the next magic, as par2cmdline does,
// so that one good copy of each packet anywhere is enough. Packets of another recovery set are
// skipped too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "par2/Checksums.h"
#include "par2/Executor.h"
#include "par2/Packets.h"
#include "par2/Storage.h"

namespace par2 {

// One file of the recovery set, in the order of the main packet (which the slices follow).
struct SetFile {
  Md5Digest id{};
  bool described = false;  // its file description was found
  FileDescriptionPacket description;
  bool checksummed = false;  // its slice checksums were found
  std::vector<SliceChecksum> slices;
  uint32_t firstSlice = 0;  // the index in the set of its first slice
  uint32_t sliceCount = 0;
};

// Where the data of one recovery slice lies.
struct RecoverySliceAt {
  uint32_t exponent = 0;
  size_t source = 0;    // index into the sources read
  uint64_t offset = 0;  // of its data in that source
};

struct RecoverySet {
  Md5Digest setId{};
  uint64_t sliceSize = 0;
  std::vector<SetFile> files;
  uint32_t totalSlices = 0;
  std::vector<RecoverySliceAt> recovery;  // one per exponent, in order of exponents
  std::string creator;
  size_t damagedPackets = 0;            // skipped as damaged
  size_t foreignPackets = 0;            // of another recovery set
  std::vector<std::string> unreadable;  // why a source could not be read to its end

  // Whether every file of the set is described and has its slice checksums: only then can it
  // be checked and repaired.
  bool Complete() const;
};

// Reads `sources` (each scanned in a task of its own through `executor`) into `set`. False,
// with the reason in `error`, when no usable main packet was found or it describes more slices
// than PAR2 allows: the set cannot be checked at all.
bool ReadRecoverySet(const std::vector<Source*>& sources, const Executor& executor,
                     RecoverySet* set, std::string* error);

}  // namespace par2
