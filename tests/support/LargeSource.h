// A source just over 4 GiB for the round trips of large files: sparse, so that making it costs
// no disk, but with real bytes where a 32-bit size or offset would go wrong.
#pragma once

#include <cstdint>
#include <string>

// 4 GiB and 123,457 bytes.
constexpr uint64_t kLargeSourceSize = (uint64_t{1} << 32) + 123457;

// Makes `path` a file of kLargeSourceSize bytes: holes, except pattern bytes in its first MiB,
// in 128 KiB across the 4 GiB line and in its last 32 KiB. False when it cannot be made.
bool MakeLargeSource(const std::string& path);
// True when the two files hold the same bytes, compared a block at a time.
bool SameFileBytes(const std::string& first, const std::string& second);
// True when the file system of `folder` has room for a split of the large source and the file
// joined from it (the segments are not sparse).
bool RoomForLargeRoundTrip(const std::string& folder);
// True when the file system of `folder` keeps holes: a file lengthened without writing takes no
// blocks there.
bool KeepsHoles(const std::string& folder);
