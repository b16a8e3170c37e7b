// The checksums of PAR2 2.0, from the platform's services: MD5 from libgcrypt, CRC-32 from zlib.
#pragma once

#include "platform/Crc32.h"
#include "platform/Md5.h"

namespace par2 {

using platform::Crc32;
using platform::Crc32Zeros;
using platform::kMd5Size;
using platform::Md5;
using platform::Md5Available;
using platform::Md5Digest;
using platform::Md5Of;

}  // namespace par2
