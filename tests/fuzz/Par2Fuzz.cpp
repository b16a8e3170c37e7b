// Fuzz target: the reading of a PAR2 file of any length and content (par2/RecoverySet), then
// the check of a set whose files are all missing and its repair into memory.
//
// Checked against a reading of the packets written here from the PAR2 2.0 layout alone:
// - a packet counts when its magic, a length that is a multiple of 4 within the file and its MD5
//   hold; the scan goes on past it, or one byte further when it does not hold;
// - without a main packet that holds together (slice size a positive multiple of 4, whole
//   16-byte IDs, a count within them, no ID twice) the file is refused;
// - otherwise the set is the first such main packet's: its slice size, its files in order,
//   and one recovery slice for each distinct exponent below 65535 among its recovery packets of
//   the slice size, in order, each lying inside the file;
// - a file with checksums has one per slice, and the slices stay within PAR2's 32,768;
// - checking finds every slice missing, and a repair either fails with a reason or gives files
//   of the described lengths, and never more slices than there were recovery slices.
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "par2/Checksums.h"
#include "par2/Packets.h"
#include "par2/RecoverySet.h"
#include "par2/Repair.h"
#include "par2/Verify.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const uint8_t kMagic[8] = {'P', 'A', 'R', '2', 0, 'P', 'K', 'T'};
const uint8_t kMain[16] = {'P', 'A', 'R', ' ', '2', '.', '0', 0, 'M', 'a', 'i', 'n', 0, 0, 0, 0};
const uint8_t kRecovery[16] = {'P', 'A', 'R', ' ', '2', '.', '0', 0,
                               'R', 'e', 'c', 'v', 'S', 'l', 'i', 'c'};

uint64_t Le(const uint8_t* at, int width) {
  uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

struct Packet {
  size_t at;
  uint64_t length;
  std::string setId;
  const uint8_t* type;
  const uint8_t* body;
  size_t bodySize;
};

std::vector<Packet> Packets(const uint8_t* data, size_t size) {
  std::vector<Packet> packets;
  size_t at = 0;
  while (at + 64 <= size) {
    if (std::memcmp(data + at, kMagic, 8) != 0) {
      ++at;
      continue;
    }
    const uint64_t length = Le(data + at + 8, 8);
    if (length < 64 || length % 4 != 0 || length > size - at) {
      ++at;
      continue;
    }
    const par2::Md5Digest md5 = par2::Md5Of(data + at + 32, static_cast<size_t>(length) - 32);
    if (std::memcmp(md5.data(), data + at + 16, 16) != 0) {
      ++at;
      continue;
    }
    packets.push_back({at, length, std::string(reinterpret_cast<const char*>(data + at + 32), 16),
                       data + at + 48, data + at + 64, static_cast<size_t>(length) - 64});
    at += static_cast<size_t>(length);
  }
  return packets;
}

class MemorySource : public par2::Source {
 public:
  MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool ReadAt(uint64_t offset, void* buffer, size_t size, size_t* got, std::string*) override {
    *got = offset >= size_ ? 0 : static_cast<size_t>(std::min<uint64_t>(size, size_ - offset));
    if (*got) std::memcpy(buffer, data_ + offset, *got);
    return true;
  }
  bool Size(uint64_t* size, std::string*) override {
    *size = size_;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

// Every file of the set missing; rebuilt files kept in memory.
class Missing : public par2::RepairStorage {
 public:
  std::map<size_t, std::vector<uint8_t>> rebuilt;

  std::unique_ptr<par2::Source> Open(size_t, const std::string&, std::string*) override {
    return nullptr;
  }
  std::unique_ptr<par2::Sink> CreateRebuilt(size_t file, const std::string&,
                                            std::string*) override {
    class Memory : public par2::Sink {
     public:
      explicit Memory(std::vector<uint8_t>* bytes) : bytes_(bytes) {}
      bool WriteAt(uint64_t offset, const void* data, size_t size, std::string*) override {
        Require(offset + size <= (uint64_t{1} << 24), "a write far beyond the set's files");
        if (bytes_->size() < offset + size) bytes_->resize(static_cast<size_t>(offset + size));
        std::memcpy(bytes_->data() + offset, data, size);
        return true;
      }
      bool ReadAt(uint64_t offset, void* buffer, size_t size, size_t* got, std::string*) override {
        *got = offset >= bytes_->size()
                   ? 0
                   : static_cast<size_t>(std::min<uint64_t>(size, bytes_->size() - offset));
        if (*got) std::memcpy(buffer, bytes_->data() + offset, *got);
        return true;
      }
      bool Close(std::string*) override { return true; }

     private:
      std::vector<uint8_t>* bytes_;
    };
    return std::make_unique<Memory>(&rebuilt[file]);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<Packet> packets = Packets(data, size);
  const Packet* main = nullptr;
  uint64_t sliceSize = 0;
  size_t fileCount = 0;
  for (const Packet& packet : packets) {
    if (main || std::memcmp(packet.type, kMain, 16) != 0 || packet.bodySize < 12 ||
        (packet.bodySize - 12) % 16 != 0) {
      continue;
    }
    const uint64_t slice = Le(packet.body, 8);
    const uint64_t count = Le(packet.body + 8, 4);
    std::set<std::string> ids;
    for (size_t i = 12; i < packet.bodySize; i += 16) {
      ids.insert(std::string(reinterpret_cast<const char*>(packet.body + i), 16));
    }
    if (slice == 0 || slice % 4 != 0 || slice > (uint64_t{1} << 40) ||
        count > (packet.bodySize - 12) / 16 || ids.size() != (packet.bodySize - 12) / 16) {
      continue;
    }
    main = &packet;
    sliceSize = slice;
    fileCount = static_cast<size_t>(count);
  }

  MemorySource source(data, size);
  std::vector<par2::Source*> sources{&source};
  par2::RecoverySet set;
  std::string error;
  const bool read = par2::ReadRecoverySet(sources, {}, &set, &error);
  if (!main) {
    Require(!read, "a file without a usable main packet was read");
    return 0;
  }
  if (!read) {
    Require(error == "the PAR2 files describe more slices than PAR2 allows",
            "a file with a usable main packet was refused");
    return 0;
  }
  Require(std::memcmp(set.setId.data(), main->setId.data(), 16) == 0, "another set was chosen");
  Require(set.sliceSize == sliceSize, "the slice size differs");
  Require(set.files.size() == fileCount, "the number of files differs");
  for (size_t f = 0; f < fileCount; ++f) {
    Require(std::memcmp(set.files[f].id.data(), main->body + 12 + 16 * f, 16) == 0,
            "the files are out of the main packet's order");
  }
  std::set<uint32_t> exponents;
  for (const Packet& packet : packets) {
    if (packet.setId == main->setId && std::memcmp(packet.type, kRecovery, 16) == 0 &&
        packet.length == 68 + sliceSize && Le(packet.body, 4) < 65535) {
      exponents.insert(static_cast<uint32_t>(Le(packet.body, 4)));
    }
  }
  Require(set.recovery.size() == exponents.size(), "the recovery slices differ");
  size_t i = 0;
  for (uint32_t exponent : exponents) {
    const par2::RecoverySliceAt& at = set.recovery[i++];
    Require(at.exponent == exponent, "the recovery slices are out of order");
    Require(at.source == 0 && at.offset + sliceSize <= size, "a recovery slice lies outside");
  }
  Require(set.totalSlices <= 32768, "more slices than PAR2 allows");
  for (const par2::SetFile& file : set.files) {
    Require(!file.checksummed || file.slices.size() == file.sliceCount,
            "checksums for another number of slices");
  }
  if (!set.Complete()) return 0;

  Missing storage;
  par2::SetCheck check;
  Require(par2::CheckFiles(set, storage, {}, &check, &error), "a complete set was not checked");
  Require(check.missingSlices == set.totalSlices, "a missing file was found");
  Require(check.damagedFiles == set.files.size(), "a missing file was not counted");
  par2::RepairOptions options;
  options.memoryBudget = 1 << 20;
  par2::RepairResult result;
  if (par2::Repair(set, check, sources, storage, options, &result, &error)) {
    Require(result.slicesRebuilt <= set.recovery.size(), "more slices rebuilt than recovery");
    for (size_t f : result.rebuilt) {
      Require(storage.rebuilt[f].size() == set.files[f].description.size,
              "a rebuilt file of another length");
    }
  } else {
    Require(!error.empty(), "a failed repair gave no reason");
  }
  return 0;
}
