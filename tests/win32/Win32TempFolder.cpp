/*
 * Gives each test a new folder of its own and resets the shared job, message and fault state,
 * while its file helpers use streams and direct Win32 calls instead of the platform layer.
 */
#include "tests/win32/Win32TempFolder.h"

#include <windows.h>

#include <fstream>
#include <iterator>

#include "platform/Faults.h"
#include "ui/JobState.h"
#include "ui/MessageRequest.h"

namespace {

// Removes `folder` and everything in it; read-only files too.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = entry.cFileName;
      // Following ".." would climb out and delete the parent folder's contents.
      if (name == "." || name == "..") continue;
      std::string path = folder + "\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search, &entry));
    // An open search keeps a handle on the folder, so it is closed before the removal below.
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

void Win32TempFolderTest::SetUp() {
  char temp[MAX_PATH];
  ASSERT_NE(GetTempPathA(sizeof temp, temp), 0u);
  for (unsigned attempt = 0;; ++attempt) {
    std::string candidate = std::string(temp) + "vlip-w32-" +
                            std::to_string(GetCurrentProcessId()) + "-" +
                            std::to_string(GetTickCount() + attempt);
    // Fails on a name already taken, so the folder kept is new and can be deleted whole.
    if (CreateDirectoryA(candidate.c_str(), nullptr)) {
      folder_ = candidate;
      break;
    }
    ASSERT_LT(attempt, 100u) << "no temporary folder";
  }
  ResetJobState();
  ResetMessageRequest();
  platform::ResetFaults();
}

void Win32TempFolderTest::TearDown() {
  platform::ResetFaults();
  // When SetUp found no folder, RemoveTree would search "\*", the root of the current drive.
  if (!folder_.empty()) RemoveTree(folder_);
}

void Win32TempFolderTest::WriteBytes(const std::string& name,
                                     const std::vector<uint8_t>& bytes) const {
  std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Win32TempFolderTest::ReadBytes(const std::string& name) const {
  std::ifstream in(Path(name), std::ios::binary);
  // A missing file gives an empty vector, just as an empty file does.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
