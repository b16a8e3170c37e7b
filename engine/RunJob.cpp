#include "engine/RunJob.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/Cipher.h"
#include "engine/CopySegment.h"
#include "engine/JobFailure.h"
#include "engine/JobState.h"
#include "engine/Join.h"
#include "engine/Split.h"

namespace {

constexpr uint32_t kLingerMilliseconds = 10000;

// The transfer buffer for one job: the ring of TransferBufferSize, sized from the block size in
// force (tests that force small blocks run thousands of jobs, and zeroing megabytes for each of
// them is what their time would go on), with the ciphered ring only for a job that ciphers. It
// starts on a page boundary, so that the places that CopySegment picks in it are what it
// computes them to be.
class TransferBuffer {
 public:
  TransferBuffer() {
    size_t size = TransferBufferSize(job.encrypt == 1);
    bytes_ = static_cast<uint8_t*>(::operator new[](size, kAlignment, std::nothrow));
    if (bytes_) std::memset(bytes_, 0, size);
    job.copyBuffer = bytes_;
  }
  ~TransferBuffer() {
    job.copyBuffer = nullptr;
    ::operator delete[](bytes_, kAlignment);
  }
  TransferBuffer(const TransferBuffer&) = delete;
  TransferBuffer& operator=(const TransferBuffer&) = delete;
  bool ok() const { return bytes_ != nullptr; }

 private:
  static constexpr std::align_val_t kAlignment{4096};
  uint8_t* bytes_ = nullptr;
};

}  // namespace

JobResult PerformJob(JobHost& host) {
  TransferBuffer buffer;
  if (!buffer.ok()) return ReportFailure(host, Failure("Out of memory"));
  if (job.encrypt == 1 && !ExpandEncryptionKey()) {
    return ReportFailure(host, Failure("No encryption string"));
  }
  return job.splitting == 1 ? Split(host) : Join(host);
}

void RunJob(JobHost& host) {
  JobResult result = PerformJob(host);
  if (result.outcome != JobOutcome::Finished) host.EndProcess(0);
  host.Sleep(kLingerMilliseconds);
  host.EndProcess(static_cast<uint32_t>(job.instanceHandle));
  std::abort();  // EndProcess never returns; the compiler cannot see that through the host
}
