/*
 * Makes the recovery files of a set from a stream of input bytes. Start checks the inputs, plans
 * the volumes, and divides the memory budget between the recovery data and the pipeline's stage.
 * Feed hands the stream to the pipeline, which hashes it and, when the order of the slices is
 * known, combines it into the first range of recovery data. Finish writes that range, reads the
 * files again for the others, and then fills in the packet headers and the critical packets, which
 * wait because they carry MD5s of what came before. A failure marks the shared State for good.
 */
#include "par2/RecoveryWriter.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <set>

#include "par2/Buffer.h"
#include "par2/Galois.h"
#include "par2/Kernel.h"
#include "par2/MemoryBudget.h"
#include "par2/Packets.h"
#include "par2/SlicePipeline.h"
#include "par2/SliceSize.h"
#include "par2/VolumePlan.h"

namespace par2 {
namespace {

// A set smaller than this has its rounds run by the thread that feeds it: for a few files of a
// few KiB, starting and waking a thread of its own costs more than the work.
constexpr uint64_t kOwnThreadBytes = uint64_t{1} << 20;
// The highest exponent: 2^65535 is 1 again, so larger ones repeat smaller ones.
constexpr uint32_t kMaxRecoverySlices = kGroupOrder;

// The room kept at the start of each file for the critical packets. It must equal the length of
// what CriticalPackets builds to the byte, since the recovery packets are placed right behind it
// before those packets exist.
uint64_t CriticalBytes(const std::vector<InputFile>& files, uint64_t sliceSize,
                       const std::string& creator) {
  uint64_t bytes = MainPacketSize(files.size()) + CreatorPacketSize(creator);
  for (const InputFile& file : files) {
    bytes += FileDescriptionPacketSize(file.name) +
             SliceChecksumPacketSize(SliceCount(file.size, sliceSize));
  }
  return bytes;
}

// The stage of fed bytes before what the recovery data leaves of the budget is added to it.
size_t FirstStage(size_t budget) {
  return std::min(kMinStage, budget / 4);
}

// The bytes of every slice that one pass takes: whole slices when the recovery data fits beside
// the stage, else ranges of them.
uint64_t RangeBytes(uint64_t sliceSize, uint32_t recoverySlices, size_t budget) {
  const size_t stage = FirstStage(budget);
  const size_t room = budget > stage + kReserve ? budget - stage - kReserve : 0;
  // Rounded down to whole blocks: a room of 1000 for 3 slices is 333 each, and with blocks of 64
  // it would be 320. recoverySlices must not be zero, which both callers see to.
  const uint64_t perSlice = room / recoverySlices / kSplitBlock * kSplitBlock;
  // At least one block even when the budget has no room for it, so that every pass gets on and
  // their number stays finite.
  return std::max<uint64_t>(kSplitBlock, std::min<uint64_t>(SplitBytes(sliceSize), perSlice));
}

}  // namespace

// SliceCount serves here as a division rounded up, with the slice in the place of a file: a slice
// of 1000 bytes in ranges of 320 takes 4 passes, the last one over 40 bytes.
unsigned RecoveryPasses(uint64_t sliceSize, uint32_t recoverySlices, size_t memoryBudget) {
  if (recoverySlices == 0 || sliceSize == 0) return 0;
  return static_cast<unsigned>(
      SliceCount(sliceSize, RangeBytes(sliceSize, recoverySlices, memoryBudget)));
}

std::string DefaultCreator() {
  return "Created by Vlip version " VLIP_VERSION ".";
}

Md5Digest HeadHash(const void* bytes, size_t size) {
  return Md5Of(bytes, std::min(size, kHeadSize));
}

// The sizes come from the same CriticalBytes and PlanVolumes calls as in Start, so that the plan
// matches the files the writer makes; a change to one has to be made in both.
std::vector<PlannedFile> PlanRecoveryFiles(const std::vector<InputFile>& files,
                                           const RecoveryOptions& options) {
  const uint64_t critical = CriticalBytes(files, options.sliceSize, options.creator);
  std::vector<PlannedFile> plan;
  for (const RecoveryFile& file :
       PlanVolumes(options.prefix, options.recoverySlices, options.sliceSize, critical)) {
    plan.push_back(
        {file.name, critical + file.slices * RecoverySlicePacketSize(options.sliceSize)});
  }
  return plan;
}

struct RecoveryWriter::State {
  std::vector<InputFile> files;
  RecoveryOptions options;
  RecoveryStorage* storage = nullptr;
  const Kernel* kernel = nullptr;
  std::vector<uint64_t> sizes;
  std::vector<RecoveryFile> volumes;  // the index first
  uint64_t critical = 0;

  // The set's order: known from the start when every head was given.
  bool orderKnown = false;
  std::vector<size_t> order;         // the main packet's order, as indices of `files`
  std::vector<uint32_t> firstSlice;  // of each file, in the set's order of slices
  std::vector<Md5Digest> ids;
  std::vector<uint8_t> mainBody;
  Md5Digest setId{};

  // The recovery data: passes over byte ranges of rangeBytes of every slice.
  uint64_t rangeBytes = 0;
  unsigned passes = 0;
  // The distance in outputs from one exponent's range to the next; it is the split size, which may
  // exceed the bytes the range holds.
  size_t stride = 0;
  Buffer outputs;
  // One running MD5 for each exponent, carried from pass to pass, so the ranges have to reach it
  // in ascending order.
  std::vector<Md5> packetMd5;
  // Declared after outputs so that it is destroyed first, while the memory it was pointed at still
  // exists.
  std::unique_ptr<SlicePipeline> pipeline;

  size_t feedFile = 0;
  uint64_t feedOffset = 0;
  std::vector<std::unique_ptr<Sink>> sinks;
  bool failed = false;

  uint32_t recovery() const { return options.recoverySlices; }
  uint64_t sliceSize() const { return options.sliceSize; }

  void ComputeOrder(const std::vector<Md5Digest>& heads);
  std::vector<uint8_t*> OutputPointers();
  void SetPass(unsigned pass);
  bool CreateSinks(std::string* error);
  // Offset in its file of the data of the recovery slice of `exponent`, and the file's index.
  uint64_t DataOffset(uint32_t exponent, size_t* file) const;
  bool WritePass(unsigned pass, std::string* error);
  bool ReadPass(unsigned pass, uint64_t* done, uint64_t total, std::string* error);
  std::vector<uint8_t> CriticalPackets() const;
  // A failure worded here, and one that a callee has already put into `error`: either way the
  // writer is of no further use.
  bool Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return Lost();
  }
  bool Lost() {
    failed = true;
    return false;
  }
};

// Takes one head for each file, in the order of files. Each step needs the one before: IDs from
// heads, the order from IDs, the main body from the order, the set ID from the body, and the MD5
// prefixes from the set ID. It runs once, in Start when the heads are given and else in Finish.
void RecoveryWriter::State::ComputeOrder(const std::vector<Md5Digest>& heads) {
  ids.clear();
  for (size_t f = 0; f < files.size(); ++f) {
    ids.push_back(FileId(heads[f], files[f].size, files[f].name));
  }
  order.resize(files.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ids[a] < ids[b]; });
  firstSlice.assign(files.size(), 0);
  uint32_t next = 0;
  MainPacket main;
  main.sliceSize = sliceSize();
  // With IDs 9, 2, 5 and slice counts 3, 1, 2 the order is {1, 2, 0}, and firstSlice, which is
  // indexed as files is, becomes {3, 0, 1}.
  for (size_t f : order) {
    firstSlice[f] = next;
    next += static_cast<uint32_t>(SliceCount(files[f].size, sliceSize()));
    main.files.push_back(ids[f]);
  }
  mainBody = MainBody(main);
  setId = SetId(mainBody);
  // Each recovery packet's MD5 starts with its set ID, type and exponent; its data follows.
  packetMd5.clear();
  packetMd5.resize(recovery());
  for (uint32_t e = 0; e < recovery(); ++e) {
    uint8_t exponent[kExponentSize];
    PutU32(exponent, e);
    packetMd5[e].Update(setId.data(), setId.size());
    packetMd5[e].Update(TypeField(PacketType::RecoverySlice), 16);
    packetMd5[e].Update(exponent, sizeof exponent);
  }
}

std::vector<uint8_t*> RecoveryWriter::State::OutputPointers() {
  std::vector<uint8_t*> pointers;
  for (uint32_t e = 0; e < recovery(); ++e) pointers.push_back(outputs.data() + e * stride);
  return pointers;
}

void RecoveryWriter::State::SetPass(unsigned pass) {
  // The pipeline adds each slice's share to what the outputs hold, so the range of the pass before
  // has to be written out by now and cleared here.
  std::memset(outputs.data(), 0, outputs.size());
  std::vector<uint32_t> exponents(recovery());
  std::iota(exponents.begin(), exponents.end(), 0);
  const uint64_t begin = pass * rangeBytes;
  pipeline->SetCombine(begin, std::min(sliceSize(), begin + rangeBytes), OutputPointers(),
                       firstSlice, exponents);
}

bool RecoveryWriter::State::CreateSinks(std::string* error) {
  // Starting from the sinks already there means repeated calls create nothing twice. The first
  // call comes in Finish, so no file is made while the bytes are fed.
  for (size_t v = sinks.size(); v < volumes.size(); ++v) {
    std::unique_ptr<Sink> sink = storage->Create(volumes[v].name, error);
    if (!sink) return Lost();
    sinks.push_back(std::move(sink));
  }
  return true;
}

uint64_t RecoveryWriter::State::DataOffset(uint32_t exponent, size_t* file) const {
  for (size_t v = 1; v < volumes.size(); ++v) {
    // The volumes' exponents ascend, so the first volume that ends beyond the exponent holds it.
    // With volumes 1 to 3 of 1, 2 and 4 slices, exponent 4 is the second in volume 3: one packet,
    // a header and an exponent field past the critical bytes.
    if (exponent < volumes[v].firstExponent + volumes[v].slices) {
      *file = v;
      return critical +
             (exponent - volumes[v].firstExponent) * RecoverySlicePacketSize(sliceSize()) +
             kHeaderSize + kExponentSize;
    }
  }
  *file = 0;
  return 0;  // not reached: every exponent has its volume
}

bool RecoveryWriter::State::WritePass(unsigned pass, std::string* error) {
  if (!CreateSinks(error)) return false;
  const uint64_t begin = pass * rangeBytes;
  const size_t length = static_cast<size_t>(std::min(sliceSize(), begin + rangeBytes) - begin);
  // Back to the normal layout in place, and on into each packet's MD5, slice by slice.
  const size_t tasks =
      std::min<size_t>(recovery(), 4 * std::max<size_t>(1, options.executor.threads));
  // Each exponent belongs to one task alone, so no data or MD5 is shared: 10 slices and 2 threads
  // make 8 tasks, and task 0 takes exponents 0 and 8.
  RunTasks(options.executor, tasks, [&](size_t task) {
    for (uint32_t e = static_cast<uint32_t>(task); e < recovery();
         e += static_cast<uint32_t>(tasks)) {
      uint8_t* data = outputs.data() + e * stride;
      FromSplit(*kernel, data, length, data);
      packetMd5[e].Update(data, length);
    }
  });
  for (uint32_t e = 0; e < recovery(); ++e) {
    size_t file = 0;
    const uint64_t offset = DataOffset(e, &file) + begin;
    if (!sinks[file]->WriteAt(offset, outputs.data() + e * stride, length, error)) {
      return Lost();
    }
  }
  return true;
}

bool RecoveryWriter::State::ReadPass(unsigned pass, uint64_t* done, uint64_t total,
                                     std::string* error) {
  SetPass(pass);
  const uint64_t begin = pass * rangeBytes;
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min<uint64_t>(kReadStep, rangeBytes)));
  for (size_t f = 0; f < files.size(); ++f) {
    if (files[f].size <= begin) continue;  // no slice of it reaches this range
    std::unique_ptr<Source> source = storage->OpenInput(f, error);
    if (!source) return Lost();
    const uint64_t slices = SliceCount(files[f].size, sliceSize());
    for (uint64_t j = 0; j < slices; ++j) {
      const uint64_t start = j * sliceSize();
      const uint64_t sliceEnd = std::min(start + sliceSize(), files[f].size);
      uint64_t at = start + begin;
      // A short last slice can end before the range starts, and the loop then reads nothing. For
      // 2300 bytes, slices of 1000 and ranges of 320, pass 1 reads 320 to 640 and 1320 to 1640,
      // while the third slice would start at 2320, past its end.
      const uint64_t rangeEnd = std::min(sliceEnd, start + begin + rangeBytes);
      while (at < rangeEnd) {
        const size_t step = static_cast<size_t>(std::min<uint64_t>(buffer.size(), rangeEnd - at));
        if (!ReadExactly(*source, files[f].name, at, buffer.data(), step, error)) return Lost();
        if (!pipeline->Add(f, at, buffer.data(), step, error)) return Lost();
        at += step;
        *done += step;
      }
      if (options.progress && !options.progress(*done, total)) {
        return Fail(error, "stopped");
      }
    }
  }
  return pipeline->Drain(error) || Lost();
}

std::vector<uint8_t> RecoveryWriter::State::CriticalPackets() const {
  std::vector<uint8_t> bytes = Packet(setId, PacketType::Main, mainBody);
  std::vector<std::vector<uint8_t>> checksums;
  for (size_t f : order) {
    const FileHashes& hashes = pipeline->Hashes(f);
    FileDescriptionPacket description;
    description.fileId = ids[f];
    description.hash = hashes.hash;
    description.head = hashes.head;
    description.size = files[f].size;
    description.name = files[f].name;
    std::vector<uint8_t> packet =
        Packet(setId, PacketType::FileDescription, FileDescriptionBody(description));
    bytes.insert(bytes.end(), packet.begin(), packet.end());
    SliceChecksumPacket slices;
    slices.fileId = ids[f];
    slices.slices = hashes.slices;
    checksums.push_back(Packet(setId, PacketType::SliceChecksums, SliceChecksumBody(slices)));
  }
  for (const auto& packet : checksums) bytes.insert(bytes.end(), packet.begin(), packet.end());
  std::vector<uint8_t> creator = Packet(setId, PacketType::Creator, CreatorBody(options.creator));
  bytes.insert(bytes.end(), creator.begin(), creator.end());
  return bytes;
}

RecoveryWriter::RecoveryWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}

RecoveryWriter::~RecoveryWriter() = default;

std::unique_ptr<RecoveryWriter> RecoveryWriter::Start(std::vector<InputFile> files,
                                                      RecoveryOptions options,
                                                      RecoveryStorage& storage,
                                                      std::string* error) {
  auto fail = [&](const std::string& message) {
    if (error) *error = message;
    return nullptr;
  };
  if (!Md5Available(error)) return nullptr;
  const uint64_t sliceSize = options.sliceSize;
  if (sliceSize == 0 || sliceSize % 4 != 0 || sliceSize > kMaxSliceSize) {
    return fail("the slice size must be a positive multiple of 4");
  }
  if (options.recoverySlices > kMaxRecoverySlices) return fail("too many recovery slices");
  if (files.empty()) return fail("no files to protect");
  uint64_t slices = 0;
  std::set<std::string> names;
  for (const InputFile& file : files) {
    if (file.name.empty()) return fail("a file without a name");
    if (!names.insert(file.name).second) return fail("two files named " + file.name);
    slices += SliceCount(file.size, sliceSize);
  }
  // This limit also keeps the 32-bit slice numbers in ComputeOrder from overflowing.
  if (slices > kMaxInputSlices) {
    return fail("the files make " + std::to_string(slices) + " slices, more than the " +
                std::to_string(kMaxInputSlices) + " of PAR2");
  }

  auto state = std::make_unique<State>();
  State& s = *state;
  s.files = std::move(files);
  s.options = std::move(options);
  s.storage = &storage;
  s.kernel = &BestKernel();
  for (const InputFile& file : s.files) s.sizes.push_back(file.size);
  s.critical = CriticalBytes(s.files, sliceSize, s.options.creator);
  s.volumes = PlanVolumes(s.options.prefix, s.recovery(), sliceSize, s.critical);

  const size_t budget = s.options.memoryBudget;
  size_t stage = FirstStage(budget);
  if (s.recovery() > 0) {
    s.rangeBytes = RangeBytes(sliceSize, s.recovery(), budget);
    s.passes = RecoveryPasses(sliceSize, s.recovery(), budget);
    s.stride = SplitBytes(std::min(sliceSize, s.rangeBytes));
    s.outputs = Buffer(s.stride * s.recovery());
  }
  // What the recovery data leaves goes to the stage: the more files it holds, the more of
  // their digests, each a chain, run side by side.
  if (budget > s.outputs.size() + kReserve) {
    stage = std::max(stage, std::min(kMaxStage, budget - s.outputs.size() - kReserve));
  }
  const uint64_t total = std::accumulate(s.sizes.begin(), s.sizes.end(), uint64_t{0});
  s.pipeline =
      std::make_unique<SlicePipeline>(*s.kernel, s.options.executor, sliceSize, s.sizes, stage,
                                      total < kOwnThreadBytes ? SlicePipeline::Rounds::CallersThread
                                                              : SlicePipeline::Rounds::OwnThread);
  s.pipeline->SetHashing(true);
  // All or nothing: an ID is needed for every file to sort them, so one missing head leaves the
  // whole order to Finish.
  s.orderKnown = std::all_of(s.files.begin(), s.files.end(),
                             [](const InputFile& file) { return file.head.has_value(); });
  if (s.orderKnown) {
    std::vector<Md5Digest> heads;
    for (const InputFile& file : s.files) heads.push_back(*file.head);
    s.ComputeOrder(heads);
    // This has to happen before the first Feed, so that the feed itself serves as pass 0; without
    // it the feed only hashes.
    if (s.recovery() > 0) s.SetPass(0);
  }
  std::unique_ptr<RecoveryWriter> writer(new RecoveryWriter(std::move(state)));
  writer->plan_ = PlanRecoveryFiles(writer->state_->files, writer->state_->options);
  return writer;
}

// With 4 passes, 3 read again when the feed served as the first, else all 4.
unsigned RecoveryWriter::ReadPasses() const {
  if (state_->recovery() == 0) return 0;
  return state_->passes - (state_->orderKnown ? 1 : 0);
}

bool RecoveryWriter::Feed(const void* data, size_t size, std::string* error) {
  State& s = *state_;
  if (s.failed) return s.Fail(error, "the recovery files were abandoned after a failure");
  auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    // Passes over finished files and empty ones: with files of 10, 0 and 5 bytes, 12 fed bytes go
    // as 10 to the first and 2 to the third.
    while (s.feedFile < s.files.size() && s.feedOffset == s.files[s.feedFile].size) {
      ++s.feedFile;
      s.feedOffset = 0;
    }
    if (s.feedFile == s.files.size()) return s.Fail(error, "more bytes than the files hold");
    const size_t step =
        static_cast<size_t>(std::min<uint64_t>(size, s.files[s.feedFile].size - s.feedOffset));
    if (!s.pipeline->Add(s.feedFile, s.feedOffset, bytes, step, error)) return s.Lost();
    s.feedOffset += step;
    bytes += step;
    size -= step;
  }
  return true;
}

bool RecoveryWriter::Finish(std::string* error) {
  State& s = *state_;
  if (s.failed) return s.Fail(error, "the recovery files were abandoned after a failure");
  // Feed stops at the end of the last file that got bytes, so that file and any empty ones after
  // it are passed here.
  while (s.feedFile < s.files.size() && s.feedOffset == s.files[s.feedFile].size) {
    ++s.feedFile;
    s.feedOffset = 0;
  }
  if (s.feedFile != s.files.size()) return s.Fail(error, "fewer bytes than the files hold");
  if (!s.pipeline->Drain(error)) return s.Lost();

  std::vector<Md5Digest> heads;
  // Checked before any file is created; a head given is tested even when others were missing and
  // the order was left to this point.
  for (size_t f = 0; f < s.files.size(); ++f) {
    heads.push_back(s.pipeline->Hashes(f).head);
    // A wrong head given would have put the slices in a wrong order.
    if (s.files[f].head && *s.files[f].head != heads.back()) {
      return s.Fail(error, "the head of " + s.files[f].name + " differs from the one given");
    }
  }
  if (!s.orderKnown) s.ComputeOrder(heads);

  if (s.recovery() > 0) {
    // The later passes hand over bytes already hashed during the feed, and only parts of slices at
    // a time.
    s.pipeline->SetHashing(false);
    unsigned pass = 0;
    if (s.orderKnown) {
      if (!s.WritePass(0, error)) return false;
      pass = 1;
    }
    // Counts the bytes just as ReadPass will read them, so that done ends at total. For 2300
    // bytes, slices of 1000 and ranges of 320, pass 3 adds 40 for each of the two full slices and
    // nothing for the third.
    uint64_t total = 0;
    for (unsigned p = pass; p < s.passes; ++p) {
      for (const InputFile& file : s.files) {
        const uint64_t slices = SliceCount(file.size, s.sliceSize());
        for (uint64_t j = 0; j < slices; ++j) {
          const uint64_t start = j * s.sliceSize() + p * s.rangeBytes;
          const uint64_t end = std::min({file.size, (j + 1) * s.sliceSize(), start + s.rangeBytes});
          if (start < end) total += end - start;
        }
      }
    }
    uint64_t done = 0;
    for (; pass < s.passes; ++pass) {
      if (!s.ReadPass(pass, &done, total, error) || !s.WritePass(pass, error)) return false;
    }
  }
  // Creates nothing after a pass has run; without recovery slices the files are first made here.
  if (!s.CreateSinks(error)) return false;

  // The recovery packets' headers, now that their MD5s are complete, and the critical packets.
  for (uint32_t e = 0; e < s.recovery(); ++e) {
    size_t file = 0;
    const uint64_t data = s.DataOffset(e, &file);
    PacketHeader header;
    header.length = RecoverySlicePacketSize(s.sliceSize());
    header.hash = s.packetMd5[e].Final();
    header.setId = s.setId;
    header.type = PacketType::RecoverySlice;
    uint8_t bytes[kHeaderSize + kExponentSize];
    EncodeHeader(header, bytes);
    PutU32(bytes + kHeaderSize, e);
    // The header and exponent end where the data starts. They come last since the header carries
    // an MD5 that covers the data of every pass.
    if (!s.sinks[file]->WriteAt(data - sizeof bytes, bytes, sizeof bytes, error)) {
      return s.Lost();
    }
  }
  const std::vector<uint8_t> critical = s.CriticalPackets();
  // Each file gets the same critical packets in the room left at its start, so any one of them
  // describes the whole set.
  for (auto& sink : s.sinks) {
    if (!sink->WriteAt(0, critical.data(), critical.size(), error) || !sink->Close(error)) {
      return s.Lost();
    }
  }
  return true;
}

}  // namespace par2
