// Names found in any letter case, as a set copied from a medium may spell them
// ("REPO0001.VLP"), with each folder read once per job: a set of 9999 segments looked up one by
// one would otherwise read its folder 9999 times.
//
// What a folder holds is remembered from its first reading until a name it listed is gone (the
// medium was changed) or ForgetFolders is called (the user has confirmed a media change, and
// the medium may hold what the folder lacked). A name that the folder did not hold is not found
// again until then, as a missing segment is: the join asks for its medium.
#pragma once

#include <string>
#include <vector>

// Reads the names of a folder's entries, as platform::ListFolder does: the seam through which a
// test counts the readings.
using FolderReader = bool (*)(const std::string& folder, std::vector<std::string>* names);
// nullptr: platform::ListFolder.
void SetFolderReader(FolderReader reader);

// `path` when it exists; otherwise, when exactly one entry of its folder has its name without
// regard to ASCII letter case, that entry's path; otherwise `path`.
std::string ExistingSpelling(const std::string& path);

// Forgets every folder read, so that each is read again when next asked.
void ForgetFolders();
