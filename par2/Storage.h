// The files the library reads and writes, reached through the caller, which decides what each
// stands for (a path, a file it holds open, a file on a medium). The caller owns every file
// made: the library never renames or deletes one, so that a job can record its files and keep
// or discard them as a group.
//
// Error contract: a false return leaves a message in `error`, worded by the implementation
// (the file's name and the system's reason). The library never uses one object from two
// threads at once, and different objects may be used at the same time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace par2 {

// A file the library reads.
class Source {
 public:
  virtual ~Source() = default;
  // Reads up to `size` bytes at `offset` into `buffer`; `*got` is less than `size` only when
  // the file ends first.
  virtual bool ReadAt(uint64_t offset, void* buffer, size_t size, size_t* got,
                      std::string* error) = 0;
  virtual bool Size(uint64_t* size, std::string* error) = 0;
};

// A new file the library writes, and may read back to check what it wrote.
class Sink {
 public:
  virtual ~Sink() = default;
  // Writes `size` bytes at `offset`, extending the file as needed.
  virtual bool WriteAt(uint64_t offset, const void* data, size_t size, std::string* error) = 0;
  virtual bool ReadAt(uint64_t offset, void* buffer, size_t size, size_t* got,
                      std::string* error) = 0;
  // Called once after the last write; false when the data could not all be stored.
  virtual bool Close(std::string* error) = 0;
};

// Reads exactly `size` bytes at `offset`; a file that ends first is an error, which names the
// file as `name`.
bool ReadExactly(Source& source, const std::string& name, uint64_t offset, void* buffer,
                 size_t size, std::string* error);

}  // namespace par2
