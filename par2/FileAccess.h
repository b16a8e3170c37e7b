// Sources and sinks on files named by path, through the platform layer: what a caller that
// works on paths hands to the library. Messages name the path and give the system's reason.
#pragma once

#include <memory>
#include <string>

#include "par2/Storage.h"

namespace par2 {

// Opens `path` for reading; null, with the reason in `error`, when it cannot be opened.
std::unique_ptr<Source> OpenFileSource(const std::string& path, std::string* error);
// Creates the new file `path` (failing if it exists) for writing and reading back.
std::unique_ptr<Sink> CreateFileSink(const std::string& path, std::string* error);

}  // namespace par2
