// Where `vlip` finds a set's files: where the set's rule puts them (beside the segment named on
// the command line), else in each --segments-from folder in turn; in every folder in the letter
// case that the folder holds (a set copied from a medium may spell "REPO0001.VLP").
#pragma once

#include <string>
#include <vector>

// The --segments-from folders, as typed. False, with `error` saying why, when one cannot be
// named or is not a folder.
bool SetSegmentFolders(const std::vector<std::string>& typed, std::string* error);

// The path under which the file that the set's rule names `rulePath` exists, or `rulePath`
// itself when it is nowhere. `found`, when given, is set to whether it exists.
std::string FindSegment(const std::string& rulePath, bool* found = nullptr);
// Where the checksum file of the set at `setBase` lies, as FindSegment finds a set's files,
// under its name or the one that earlier versions gave it (see LocateChecksumFile). `found`,
// when given, is set to whether it exists.
std::string FindChecksumFile(const std::string& setBase, bool* found = nullptr);
