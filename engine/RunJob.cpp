#include "engine/RunJob.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "engine/Cipher.h"
#include "engine/CopySegment.h"
#include "engine/JobFailure.h"
#include "engine/JobState.h"
#include "engine/Join.h"
#include "engine/Split.h"

namespace {

constexpr uint32_t kLingerMilliseconds = 10000;

// The transfer buffer for one job: kCopyBufferSize zero bytes, or more when the block size has been
// raised (it always holds a whole block).
class TransferBuffer {
 public:
  TransferBuffer() {
    size_t size = kCopyBufferSize;
    if (transferBlockSize > kBlockSize)
      size = size_t{transferBlockSize} + (kCopyBufferSize - kBlockSize);
    bytes_.reset(new (std::nothrow) uint8_t[size]());
    job.copyBuffer = bytes_.get();
  }
  ~TransferBuffer() { job.copyBuffer = nullptr; }
  bool ok() const { return bytes_ != nullptr; }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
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
