/*
 * Implements sources and sinks over an open platform file, which the object owns together with the
 * path it puts into its messages. The two opening functions build an object only once the platform
 * file is open, and both classes read through ReadFileAt. Every transfer first seeks and then
 * works from the file's position, so two calls on one object must not overlap in time.
 */
#include "par2/FileAccess.h"

#include <algorithm>
#include <limits>

#include "platform/Files.h"

namespace par2 {
namespace {

std::string Failure(const std::string& path, const platform::OsError& error) {
  return path + ": " + error.message;
}

// Positioned reads on a platform file, in steps its 32-bit counts can take.
bool ReadFileAt(platform::File& file, const std::string& path, uint64_t offset, void* buffer,
                size_t size, size_t* got, std::string* error) {
  platform::OsError os;
  *got = 0;
  if (!file.Seek(offset, &os)) {
    if (error) *error = Failure(path, os);
    return false;
  }
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (*got < size) {
    // The platform counts bytes in 32 bits, so a step is at most 2147483647 bytes. A read of
    // 5000000000 bytes takes two such steps and one of 705032706.
    uint32_t step = static_cast<uint32_t>(
        std::min<size_t>(size - *got, std::numeric_limits<uint32_t>::max() / 2));
    uint32_t read = 0;
    // When a later step fails, `got` still counts the bytes of the steps before it.
    if (!file.ReadFully(bytes + *got, step, &read, &os)) {
      if (error) *error = Failure(path, os);
      return false;
    }
    *got += read;
    // A short step means the file has ended. That is still success, so a caller that needs all of
    // `size` must compare it with `got`.
    if (read < step) break;
  }
  return true;
}

class FileSource : public Source {
 public:
  FileSource(platform::File file, std::string path)
      : file_(std::move(file)), path_(std::move(path)) {}

  bool ReadAt(uint64_t offset, void* buffer, size_t size, size_t* got,
              std::string* error) override {
    return ReadFileAt(file_, path_, offset, buffer, size, got, error);
  }

  bool Size(uint64_t* size, std::string* error) override {
    platform::OsError os;
    if (file_.Size(size, &os)) return true;
    if (error) *error = Failure(path_, os);
    return false;
  }

 private:
  platform::File file_;
  std::string path_;
};

class FileSink : public Sink {
 public:
  FileSink(platform::File file, std::string path)
      : file_(std::move(file)), path_(std::move(path)) {}

  bool WriteAt(uint64_t offset, const void* data, size_t size, std::string* error) override {
    platform::OsError os;
    if (!file_.Seek(offset, &os)) {
      if (error) *error = Failure(path_, os);
      return false;
    }
    auto* bytes = static_cast<const uint8_t*>(data);
    // A size of 0 seeks and writes nothing. If a later step fails, the earlier ones have already
    // been written.
    while (size > 0) {
      uint32_t step =
          static_cast<uint32_t>(std::min<size_t>(size, std::numeric_limits<uint32_t>::max() / 2));
      if (!file_.Write(bytes, step, &os)) {
        if (error) *error = Failure(path_, os);
        return false;
      }
      bytes += step;
      size -= step;
    }
    return true;
  }

  bool ReadAt(uint64_t offset, void* buffer, size_t size, size_t* got,
              std::string* error) override {
    return ReadFileAt(file_, path_, offset, buffer, size, got, error);
  }

  // Closing explicitly lets the caller see an error that a destructor could not return.
  bool Close(std::string* error) override {
    platform::OsError os;
    if (file_.Close(&os)) return true;
    if (error) *error = Failure(path_, os);
    return false;
  }

 private:
  platform::File file_;
  std::string path_;
};

}  // namespace

std::unique_ptr<Source> OpenFileSource(const std::string& path, std::string* error) {
  platform::OsError os;
  platform::OpenOptions options;
  platform::File file = platform::File::Open(path, options, &os);
  if (!file.IsOpen()) {
    if (error) *error = Failure(path, os);
    return nullptr;
  }
  return std::make_unique<FileSource>(std::move(file), path);
}

std::unique_ptr<Sink> CreateFileSink(const std::string& path, std::string* error) {
  platform::OsError os;
  platform::OpenOptions options;
  // Read access is needed too, because the sink's ReadAt goes through this same file.
  options.access = platform::Access::ReadWrite;
  options.disposition = platform::Disposition::CreateNew;
  platform::File file = platform::File::Open(path, options, &os);
  if (!file.IsOpen()) {
    if (error) *error = Failure(path, os);
    return nullptr;
  }
  return std::make_unique<FileSink>(std::move(file), path);
}

}  // namespace par2
