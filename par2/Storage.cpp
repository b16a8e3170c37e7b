/*
 * Turns a read that succeeds but comes up short into a failure, so true means the buffer is full.
 */
#include "par2/Storage.h"

namespace par2 {

bool ReadExactly(Source& source, const std::string& name, uint64_t offset, void* buffer,
                 size_t size, std::string* error) {
  size_t got = 0;
  if (!source.ReadAt(offset, buffer, size, &got, error)) return false;
  if (got == size) return true;
  if (error) *error = name + " is shorter than it was";
  return false;
}

}  // namespace par2
