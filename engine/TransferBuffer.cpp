#include "engine/TransferBuffer.h"

#include <cstring>
#include <initializer_list>
#include <new>

uint32_t transferBlockSize = kBlockSize;

namespace {

constexpr uint32_t kPage = 4096;
constexpr uint32_t kAliasing = 64;
// The buffer starts on a page boundary, so that the places that BlockPlace picks in it are what
// it computes them to be.
constexpr std::align_val_t kAlignment{kPage};

// True when a copy to `to` from `from` meets 4 KiB aliasing: the destination 0 to 63 bytes past
// the source within a page.
bool Aliased(uint64_t from, uint64_t to) {
  return (to - from) % kPage < kAliasing;
}

}  // namespace

uint32_t BlockPlace(uint64_t readOffset, uint64_t writeOffset) {
  // Half a page past the source suits the read; another quarter page either way suits the
  // write when half a page does not (the windows to avoid are 64 bytes wide).
  for (uint32_t distance : {kPage / 2, kPage / 4, kPage * 3 / 4}) {
    uint32_t place = static_cast<uint32_t>((readOffset + distance) % kPage);
    if (!Aliased(place, writeOffset)) return place;
  }
  return 0;  // not reached: the three places lie a quarter page apart
}

bool TransferBuffer::Allocate(size_t blockBytes, bool ciphered) {
  Release();
  // Sized from the block in force: tests that force small blocks run thousands of jobs, and
  // zeroing megabytes for each of them is what their time would go on.
  const size_t entry = blockBytes + (kCopyBufferSize - kBlockSize) + kBlockPlacement;
  entrySize_ = (entry + kPage - 1) / kPage * kPage;
  ciphered_ = ciphered;
  const size_t size = Size();
  bytes_ = static_cast<uint8_t*>(::operator new[](size, kAlignment, std::nothrow));
  if (!bytes_) return false;
  std::memset(bytes_, 0, size);
  next_ = 0;
  return true;
}

void TransferBuffer::Release() {
  if (bytes_) ::operator delete[](bytes_, kAlignment);
  bytes_ = nullptr;
}

size_t TransferBuffer::Size() const {
  return entrySize_ * kTransferRing * (ciphered_ ? 2 : 1);
}

TransferBuffer::Entry TransferBuffer::NextEntry() {
  uint8_t* read = bytes_ + next_ * entrySize_;
  uint8_t* ciphered = ciphered_ ? read + kTransferRing * entrySize_ : nullptr;
  next_ = (next_ + 1) % kTransferRing;
  return Entry{read, ciphered};
}
