// What the Windows backends share about paths the system resolves.
#pragma once

#include <string>

namespace platform {

// `path` made absolute by the system (GetFullPathName: the current folder or drive added,
// trailing dots and blanks of the last part dropped); `path` itself when the system cannot.
std::string FullPath(const std::string& path);

}  // namespace platform
