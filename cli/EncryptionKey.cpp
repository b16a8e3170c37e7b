#include "cli/EncryptionKey.h"

#include "cli/ConsoleText.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "platform/Wipe.h"

namespace {

constexpr uint32_t kKeyFileReadLimit = 4096;  // a key is one short line; the rest is not read

// The job keeps the string as C text, so a NUL byte would end it there without a word: the key
// would be shorter than the user believes, or empty, which means the default string that anyone
// can undo. `from` names where the string came from.
bool RefuseNul(const std::string& key, const std::string& from, std::string* error) {
  if (key.find('\0') == std::string::npos) return true;
  *error = "the encryption string " + from +
           " holds a NUL byte; an encryption string is one line of text without NUL bytes";
  return false;
}

bool ReadKeyFile(const std::string& typed, std::string* key, std::string* error) {
  std::string path;
  if (!platform::ProgramPathFromConsole(typed, &path)) {
    *error = "the key file's name holds a backslash, which the program cannot name: " + typed;
    return false;
  }
  platform::OsError failure;
  platform::OpenOptions options;
  options.anyFileKind = true;  // "--key-file <(...)" names a pipe
  platform::File file = platform::File::Open(path, options, &failure);
  if (!file.IsOpen()) {
    *error = "cannot open key file " + Quoted(path) + ": " + failure.message;
    return false;
  }
  std::string text(kKeyFileReadLimit, '\0');
  uint32_t got = 0;
  if (!file.ReadFully(&text[0], kKeyFileReadLimit, &got, &failure)) {
    *error = "cannot read key file " + Quoted(path) + ": " + failure.message;
    return false;
  }
  text.resize(got);
  size_t end = text.find('\n');
  if (end != std::string::npos) text.erase(end);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  bool usable = RefuseNul(text, "in key file " + Quoted(path), error);
  if (usable) *key = text;
  platform::Wipe(&text);  // what the file holds beyond the first line goes too
  return usable;
}

}  // namespace

bool ObtainEncryptionString(const std::string& keyFile, bool confirm, std::string* key,
                            std::string* error) {
  if (!keyFile.empty()) return ReadKeyFile(keyFile, key, error);
  const char* unread =
      "no encryption string: nothing could be read from the console (use --key-file FILE)";
  bool prompted = false;
  if (!platform::ReadSecretLine("Encryption string: ", key, &prompted)) {
    *error = unread;
    return false;
  }
  if (!RefuseNul(*key, "read from the console", error)) return false;
  if (!confirm || !prompted) return true;
  std::string again;
  bool read = platform::ReadSecretLine("Encryption string again: ", &again);
  bool same = read && again == *key;
  platform::Wipe(&again);
  if (!read) {
    *error = unread;
  } else if (!same) {
    *error = "the two encryption strings differ; nothing was written";
  }
  return same;
}
