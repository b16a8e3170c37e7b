#include "platform/Argon2.h"

#include <gcrypt.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Gcrypt.h"

namespace platform {

namespace {

// libgcrypt hands out the lanes of each slice as jobs (gcry_kdf_thread_ops) and waits for them
// all before the next slice. The jobs run on a few threads made once for the derivation, and on
// the calling thread, which takes jobs too while it waits. A thread that cannot be made (a
// limit on processes) is simply missing: the others, or the caller alone, run its share.
class LaneThreads {
 public:
  explicit LaneThreads(unsigned helpers) {
    for (unsigned i = 0; i < helpers; ++i) {
      try {
        threads_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  ~LaneThreads() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  LaneThreads(const LaneThreads&) = delete;
  LaneThreads& operator=(const LaneThreads&) = delete;

  gcry_kdf_thread_ops_t Operations() { return {this, &Dispatch, &WaitAll}; }

 private:
  struct Job {
    gcry_kdf_job_fn_t run;
    void* argument;
  };

  static int Dispatch(void* self, gcry_kdf_job_fn_t run, void* argument) {
    auto* threads = static_cast<LaneThreads*>(self);
    {
      std::lock_guard<std::mutex> lock(threads->mutex_);
      threads->queue_.push_back({run, argument});
    }
    threads->work_.notify_one();
    return 0;
  }

  static int WaitAll(void* self) {
    auto* threads = static_cast<LaneThreads*>(self);
    std::unique_lock<std::mutex> lock(threads->mutex_);
    while (threads->RunOne(lock)) {
    }
    threads->done_.wait(lock, [threads] { return threads->running_ == 0; });
    return 0;
  }

  // Runs the next queued job, if any, with `lock` released meanwhile.
  bool RunOne(std::unique_lock<std::mutex>& lock) {
    if (queue_.empty()) return false;
    Job job = queue_.front();
    queue_.pop_front();
    ++running_;
    lock.unlock();
    job.run(job.argument);
    lock.lock();
    if (--running_ == 0 && queue_.empty()) done_.notify_all();
    return true;
  }

  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (!RunOne(lock) && stopping_) return;
    }
  }

  std::mutex mutex_;
  std::condition_variable work_;  // a job was queued, or the threads are to end
  std::condition_variable done_;  // the last running job ended with none queued
  std::deque<Job> queue_;
  unsigned running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// One thread a lane, as far as the machine has cores; the caller is one of them.
unsigned HelperThreads(uint32_t lanes) {
  unsigned cores = std::thread::hardware_concurrency();
  unsigned useful = lanes < cores ? lanes : cores;
  return useful > 1 ? useful - 1 : 0;
}

}  // namespace

bool DeriveArgon2id(const Argon2Input& input, const Argon2Cost& cost, uint8_t* key, size_t keySize,
                    OsError* error) {
  StartGcrypt();
  std::memset(key, 0, keySize);
  // libgcrypt 1.10 raises a memory below 8 KiB a lane to that without a word, and derives from
  // no passes at all a key that skips the memory-hard part: both refused here.
  if (cost.lanes < 1 || cost.lanes > kMaxArgon2Lanes || cost.passes < 1 ||
      cost.memoryKiB / 8 < cost.lanes) {
    return GcryptFailure(GPG_ERR_INV_VALUE, "gcry_kdf_open (Argon2id cost)", error);
  }
  // param: tag length, passes (t), memory in KiB (m), lanes (p).
  const unsigned long param[4] = {static_cast<unsigned long>(keySize), cost.passes, cost.memoryKiB,
                                  cost.lanes};
  gcry_kdf_hd_t handle = nullptr;
  gcry_error_t result =
      gcry_kdf_open(&handle, GCRY_KDF_ARGON2, GCRY_KDF_ARGON2ID, param, 4, input.password,
                    input.passwordSize, input.salt, input.saltSize, input.secret, input.secretSize,
                    input.associated, input.associatedSize);
  if (result != 0) return GcryptFailure(result, "gcry_kdf_open", error);

  const char* failedCall = nullptr;
  {
    LaneThreads threads(HelperThreads(cost.lanes));
    gcry_kdf_thread_ops_t operations = threads.Operations();
    result = gcry_kdf_compute(handle, &operations);
    if (result != 0) failedCall = "gcry_kdf_compute";
  }
  if (result == 0) {
    result = gcry_kdf_final(handle, keySize, key);
    if (result != 0) failedCall = "gcry_kdf_final";
  }
  gcry_kdf_close(handle);
  if (result == 0) return true;
  std::memset(key, 0, keySize);
  return GcryptFailure(result, failedCall, error);
}

}  // namespace platform
