/*
 * Gathers what is left of a recovery set from any number of PAR2 sources. A scanner for each
 * source walks its packets, checks their MD5s, and notes the small bodies and the places of the
 * recovery slices in a Scan of its own. The merge then goes through the scans in the order of the
 * sources: the main packet first, then the descriptions, the numbering of the slices, and last the
 * checksums and recovery slices, which are checked against the sizes found before. Of several
 * copies of a packet, the first that fits is kept.
 */
#include "par2/RecoverySet.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "par2/Galois.h"
#include "par2/SliceSize.h"

namespace par2 {
namespace {

constexpr size_t kWindow = size_t{1} << 20;
// Bodies of the small packets are read whole, up to this length; a main or checksum packet of
// a set PAR2 allows is far smaller, so a longer one is taken for damage.
constexpr uint64_t kMaxSmallBody = uint64_t{64} << 20;
constexpr uint32_t kMaxExponent = kGroupOrder - 1;

struct SmallPacket {
  PacketHeader header;
  std::vector<uint8_t> body;
};

struct RecoveryPacket {
  PacketHeader header;
  uint32_t exponent;
  uint64_t dataOffset;
};

// What one source holds, and how far it could be read.
struct Scan {
  std::vector<SmallPacket> small;
  std::vector<RecoveryPacket> recovery;
  size_t damaged = 0;
  bool failed = false;
  std::string error;
};

// Walks one source through a single window. A pointer from View holds only until the next View,
// which may refill the window.
class Scanner {
 public:
  Scanner(Source& source, Scan* scan) : source_(source), scan_(scan), window_(kWindow) {}

  void Run() {
    if (!source_.Size(&size_, &scan_->error)) return Fail();
    uint64_t at = 0;
    while (!scan_->failed && at + kHeaderSize <= size_) {
      uint64_t found = 0;
      if (!FindMagic(at, &found)) return;
      // A packet that holds is jumped over whole, so that a magic within its data is not taken for
      // a packet. After any other the claimed length is not used: the search goes on one byte
      // later and can find a good packet inside the span the bad one claimed.
      at = Packet(found) ? found + length_ : found + 1;
    }
  }

 private:
  void Fail() { scan_->failed = true; }

  bool Read(uint64_t offset, void* buffer, size_t size) {
    if (ReadExactly(source_, "a PAR2 file", offset, buffer, size, &scan_->error)) return true;
    Fail();
    return false;
  }

  // The bytes from `offset` on that the window holds, reading a new window there unless it
  // holds at least `size` of them (at most kWindow, within the file): packets follow one
  // another, so most lie in the window read for the ones before. Null when reading failed.
  const uint8_t* View(uint64_t offset, size_t size, size_t* held = nullptr) {
    // With a full window of 1,048,576 bytes at 0, a 64-byte header at 1,048,540 would end at
    // 1,048,604, so the window is read anew from 1,048,540.
    if (offset < windowStart_ || offset + size > windowStart_ + windowSize_) {
      windowStart_ = offset;
      windowSize_ = static_cast<size_t>(std::min<uint64_t>(kWindow, size_ - offset));
      if (!Read(offset, window_.data(), windowSize_)) {
        // The buffer may be partly overwritten; an empty window keeps a later call from serving
        // those bytes.
        windowSize_ = 0;
        return nullptr;
      }
    }
    if (held) *held = static_cast<size_t>(windowStart_ + windowSize_ - offset);
    return window_.data() + (offset - windowStart_);
  }

  // The next packet magic at or after `from`; false when there is none (or reading failed).
  bool FindMagic(uint64_t from, uint64_t* found) {
    while (from + kHeaderSize <= size_) {
      size_t held = 0;
      const uint8_t* start = View(from, kHeaderSize, &held);
      if (!start) return false;
      const uint8_t* end = start + held;
      for (const uint8_t* p = start;
           (p = static_cast<const uint8_t*>(std::memchr(p, kPacketMagic[0], end - p))) != nullptr;
           ++p) {
        if (static_cast<size_t>(end - p) < sizeof kPacketMagic) break;
        if (std::memcmp(p, kPacketMagic, sizeof kPacketMagic) == 0) {
          *found = from + (p - start);
          return true;
        }
      }
      // The magic may straddle the window's end: go on a few bytes before it.
      if (from + held == size_) return false;
      // With 1,048,576 bytes held and a magic of 8, this moves on by 1,048,569, so the last 7 are
      // searched again.
      from += held - (sizeof kPacketMagic - 1);
    }
    return false;
  }

  // Reads and checks the packet whose magic is at `at`; true (with length_ set) when it holds.
  bool Packet(uint64_t at) {
    // A magic can turn up in the source's last bytes with no room for a header after it; it is
    // passed over and not counted as damaged.
    const uint8_t* head = at + kHeaderSize <= size_ ? View(at, kHeaderSize) : nullptr;
    if (!head) return false;
    PacketHeader header;
    if (!DecodeHeader(head, &header) || header.length > size_ - at) {
      ++scan_->damaged;
      return false;
    }
    Md5 md5;
    // This has to come before the next View: head points into the window, which that call may
    // refill.
    md5.Update(head + kHashedFrom, kHeaderSize - kHashedFrom);
    const uint64_t bodySize = header.length - kHeaderSize;
    // A packet that is not small is hashed to its end all the same, in steps of a window, so that
    // its length can be relied on for the jump.
    const bool small = header.type != PacketType::RecoverySlice &&
                       header.type != PacketType::Unknown && bodySize <= kMaxSmallBody;
    std::vector<uint8_t> body;
    uint8_t exponent[kExponentSize] = {};
    if (small && bodySize > kWindow) {
      body.resize(static_cast<size_t>(bodySize));
      if (!Read(at + kHeaderSize, body.data(), body.size())) return false;
      md5.Update(body.data(), body.size());
    } else {
      for (uint64_t done = 0; done < bodySize;) {
        const size_t step = static_cast<size_t>(std::min<uint64_t>(kWindow, bodySize - done));
        const uint8_t* bytes = View(at + kHeaderSize + done, step);
        if (!bytes) return false;
        if (small) body.insert(body.end(), bytes, bytes + step);
        // The exponent leads the body; a body shorter than that gives only the bytes it has and is
        // not kept as a recovery packet below.
        if (done == 0) std::memcpy(exponent, bytes, std::min(step, sizeof exponent));
        md5.Update(bytes, step);
        done += step;
      }
    }
    if (md5.Final() != header.hash) {
      ++scan_->damaged;
      return false;
    }
    length_ = header.length;
    if (small) {
      scan_->small.push_back({header, std::move(body)});
    } else if (header.type == PacketType::RecoverySlice && bodySize >= kExponentSize) {
      scan_->recovery.push_back({header, GetU32(exponent), at + kHeaderSize + kExponentSize});
    }
    return true;
  }

  Source& source_;
  Scan* scan_;
  std::vector<uint8_t> window_;
  uint64_t windowStart_ = 0;
  size_t windowSize_ = 0;
  uint64_t size_ = 0;
  uint64_t length_ = 0;
};

}  // namespace

// True for an empty list of files too, so the answer counts only after ReadRecoverySet has
// returned true.
bool RecoverySet::Complete() const {
  return std::all_of(files.begin(), files.end(),
                     [](const SetFile& file) { return file.described && file.checksummed; });
}

bool ReadRecoverySet(const std::vector<Source*>& sources, const Executor& executor,
                     RecoverySet* set, std::string* error) {
  *set = RecoverySet();
  if (!Md5Available(error)) return false;
  std::vector<Scan> scans(sources.size());
  // Each task fills only its own Scan; the merge needs them all finished, and its outcome then
  // does not hang on which ended first.
  RunTasks(executor, sources.size(), [&](size_t i) { Scanner(*sources[i], &scans[i]).Run(); });

  // The set is the one of the first main packet that holds together.
  MainPacket main;
  bool found = false;
  for (const Scan& scan : scans) {
    for (const SmallPacket& packet : scan.small) {
      if (found || packet.header.type != PacketType::Main) continue;
      if (DecodeMain(packet.body.data(), packet.body.size(), &main)) {
        found = true;
        set->setId = packet.header.setId;
      }
    }
  }
  // Done before the check for a main packet, so that a caller told of failure still gets these
  // counts and reasons.
  for (const Scan& scan : scans) {
    set->damagedPackets += scan.damaged;
    if (scan.failed) set->unreadable.push_back(scan.error);
  }
  if (!found) {
    if (error) *error = "no usable main packet: the PAR2 files are missing or damaged beyond use";
    return false;
  }
  set->sliceSize = main.sliceSize;
  std::map<Md5Digest, size_t> index;
  for (const Md5Digest& id : main.files) {
    index[id] = set->files.size();
    set->files.push_back(SetFile{});
    set->files.back().id = id;
  }

  // Descriptions first: the checksum packets are checked against their files' lengths.
  std::vector<SliceChecksumPacket> checksums;
  for (const Scan& scan : scans) {
    for (const SmallPacket& packet : scan.small) {
      if (packet.header.setId != set->setId) {
        ++set->foreignPackets;
        continue;
      }
      const uint8_t* body = packet.body.data();
      const size_t size = packet.body.size();
      switch (packet.header.type) {
        case PacketType::FileDescription: {
          FileDescriptionPacket description;
          if (!DecodeFileDescription(body, size, &description)) {
            ++set->damagedPackets;
            break;
          }
          auto it = index.find(description.fileId);
          if (it != index.end() && !set->files[it->second].described) {
            set->files[it->second].described = true;
            set->files[it->second].description = std::move(description);
          }
          break;
        }
        case PacketType::SliceChecksums: {
          SliceChecksumPacket packetChecksums;
          if (DecodeSliceChecksums(body, size, &packetChecksums)) {
            checksums.push_back(std::move(packetChecksums));
          } else {
            ++set->damagedPackets;
          }
          break;
        }
        case PacketType::Creator:
          if (set->creator.empty()) DecodeCreator(body, size, &set->creator);
          break;
        default:
          break;
      }
    }
  }
  uint64_t total = 0;
  for (SetFile& file : set->files) {
    if (!file.described) continue;
    const uint64_t count = SliceCount(file.description.size, set->sliceSize);
    total += count;
    // Checked after each file and before the cast, so a huge size is refused instead of being cut
    // to 32 bits.
    if (total > kMaxInputSlices) {
      if (error) *error = "the PAR2 files describe more slices than PAR2 allows";
      return false;
    }
    file.sliceCount = static_cast<uint32_t>(count);
  }
  set->totalSlices = static_cast<uint32_t>(total);
  uint32_t next = 0;
  // Slice counts of 3, 0 and 5 give first slices 0, 3 and 3. A file without a description counts
  // as 0, so the numbers after it are right only once the set is complete.
  for (SetFile& file : set->files) {
    file.firstSlice = next;
    next += file.sliceCount;
  }
  for (SliceChecksumPacket& packet : checksums) {
    auto it = index.find(packet.fileId);
    if (it == index.end()) continue;
    SetFile& file = set->files[it->second];
    if (file.checksummed || !file.described) continue;
    if (packet.slices.size() != file.sliceCount) {
      ++set->damagedPackets;  // checksums for another length than the file's
      continue;
    }
    file.checksummed = true;
    file.slices = std::move(packet.slices);
  }

  std::map<uint32_t, RecoverySliceAt> recovery;
  for (size_t s = 0; s < scans.size(); ++s) {
    for (const RecoveryPacket& packet : scans[s].recovery) {
      if (packet.header.setId != set->setId) {
        ++set->foreignPackets;
        continue;
      }
      // Checked only here because the right length hangs on the slice size, which the scan did not
      // know.
      if (packet.header.length != RecoverySlicePacketSize(set->sliceSize) ||
          packet.exponent > kMaxExponent) {
        ++set->damagedPackets;
        continue;
      }
      // emplace leaves an exponent already there alone, and the map's order gives the sorted list
      // below.
      recovery.emplace(packet.exponent, RecoverySliceAt{packet.exponent, s, packet.dataOffset});
    }
  }
  for (const auto& entry : recovery) set->recovery.push_back(entry.second);
  return true;
}

}  // namespace par2
