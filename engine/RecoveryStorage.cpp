/*
 * Adapts a job's output file to the Sink that the PAR2 library writes through. Reads and writes
 * seek to their offset and then move the bytes in bounded steps. A failure goes two ways: to the
 * shared SinkFailures for the job, and to the library as a message.
 */
#include "engine/RecoveryStorage.h"

#include <algorithm>

namespace {

// The most that one call of the platform's 32-bit reads and writes takes.
constexpr size_t kStep = size_t{1} << 30;

class OutputFileSink : public par2::Sink {
 public:
  OutputFileSink(OutputFile& file, SinkFailures& failures) : file_(file), failures_(failures) {}

  bool WriteAt(uint64_t offset, const void* data, size_t size, std::string* error) override {
    platform::OsError os;
    if (!file_.file().Seek(offset, &os)) return Fail(kWriteError, os, error);
    auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
      // A size of 3 GiB takes three steps of 1 GiB; the bound also keeps the cast from cutting the
      // value.
      const uint32_t step = static_cast<uint32_t>(std::min(size, kStep));
      if (!file_.file().Write(bytes, step, &os)) return Fail(kWriteError, os, error);
      bytes += step;
      size -= step;
    }
    return true;
  }

  // Reaching the end of the file is no failure: the result is true with `*got` below `size`, so
  // the caller must compare them.
  bool ReadAt(uint64_t offset, void* buffer, size_t size, size_t* got,
              std::string* error) override {
    platform::OsError os;
    *got = 0;
    if (!file_.file().Seek(offset, &os)) return Fail("Cannot read file", os, error);
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (*got < size) {
      const uint32_t step = static_cast<uint32_t>(std::min(size - *got, kStep));
      uint32_t read = 0;
      if (!file_.file().ReadFully(bytes + *got, step, &read, &os))
        return Fail("Cannot read file", os, error);
      *got += read;
      // Without this, a file that ends early would keep the loop running, as `*got` would stop
      // growing.
      if (read < step) break;
    }
    return true;
  }

  bool Close(std::string* error) override {
    platform::OsError os;
    return file_.file().Close(&os) || Fail(kWriteError, os, error);
  }

 private:
  // Returns false in every case, so that callers can return it directly; the failure is kept even
  // when `error` is null.
  bool Fail(const char* what, const platform::OsError& os, std::string* error) {
    failures_.Keep(Failure(what, file_.partialPath(), os));
    if (error) *error = file_.partialPath() + ": " + os.message;
    return false;
  }

  OutputFile& file_;
  SinkFailures& failures_;
};

}  // namespace

void SinkFailures::Keep(JobFailure failure) {
  std::lock_guard<std::mutex> hold(lock_);
  if (kept_) return;
  first_ = std::move(failure);
  kept_ = true;
}

// Hands out a copy, so it can be asked again; `*failure` is untouched when nothing was kept.
bool SinkFailures::First(JobFailure* failure) {
  std::lock_guard<std::mutex> hold(lock_);
  if (kept_) *failure = first_;
  return kept_;
}

std::unique_ptr<par2::Sink> SinkOnFile(OutputFile& file, SinkFailures& failures) {
  return std::make_unique<OutputFileSink>(file, failures);
}
