#include "cli/ConsoleJob.h"

#include "cli/ConsoleHost.h"
#include "cli/ConsoleText.h"
#include "cli/EncryptionKey.h"
#include "engine/Cipher13.h"
#include "engine/JobRun.h"
#include "engine/PerformJob.h"
#include "engine/SealedCipher.h"
#include "engine/SealedSegmentCipher.h"
#include "engine/SetLimits.h"
#include "platform/Console.h"
#include "platform/Wipe.h"

bool ReadOutputFolder(const std::string& typed, size_t room, std::string* folder,
                      std::string* error) {
  if (!FolderFromConsole(typed, true, folder)) {
    *error = "the output folder's name holds a backslash, which the program cannot name: " + typed;
    return false;
  }
  if (folder->size() + room > kLongestJobPath) {
    *error = "the output folder's path is too long: " + Quoted(*folder);
    return false;
  }
  return true;
}

namespace {

// The string from the key file or the prompt, in a buffer reserved whole at the start, so that
// no copy of it is left behind as it grows (platform::Wipe).
bool ReadString(const std::string& keyFile, bool confirm, std::string* key, std::string* error) {
  key->reserve(kEncryptionStringField * 4);
  return ObtainEncryptionString(keyFile, confirm, key, error);
}

bool TakeCipher13(const std::string& key, bool splitting, const std::string& defaultString,
                  std::shared_ptr<SegmentCipher>* cipher, std::string* error) {
  if (splitting && key.empty())
    PrintWarning(
        "the encryption string is empty, so the built-in default string is used; anyone can "
        "read it in the program, so the set is only kept from casual eyes");
  *cipher = MakeCipher13(key, defaultString);
  if (!*cipher) {
    *error = FailureLine(Failure(kNoEncryptionString));
    return false;
  }
  return true;
}

// An empty string is refused before the derivation, and before a second prompt.
bool RefuseEmpty(const std::string& key, std::string* error) {
  if (!key.empty()) return true;
  *error = FailureLine(Failure(kEmptyEncryptionString));
  return false;
}

}  // namespace

bool TakeSplitCipher(const std::string& keyFile, bool cipher13, const std::string& defaultString,
                     std::shared_ptr<SegmentCipher>* cipher, std::string* error) {
  std::string key;
  bool taken = ReadString(keyFile, true, &key, error);
  if (taken && cipher13) {
    taken = TakeCipher13(key, true, defaultString, cipher, error);
  } else if (taken) {
    JobFailure failure;
    taken = RefuseEmpty(key, error) && (*cipher = NewSealedSetCipher(key, &failure)) != nullptr;
    if (!taken && failure.Failed()) *error = FailureLine(failure);
  }
  platform::Wipe(&key);
  return taken;
}

bool TakeJoinCipher(const std::string& keyFile, const InspectedSet& set,
                    const std::string& defaultString, std::shared_ptr<SegmentCipher>* cipher,
                    std::string* error) {
  std::string key;
  bool taken = ReadString(keyFile, false, &key, error);
  if (taken && set.kind != SetKind::Sealed) {
    taken = TakeCipher13(key, false, defaultString, cipher, error);
  } else if (taken) {
    JobFailure failure;
    taken = RefuseEmpty(key, error) &&
            (*cipher = OpenSealedSetCipher(key, set.firstSegment, &failure)) != nullptr;
    if (!taken && failure.Failed()) *error = FailureLine(failure);
  }
  platform::Wipe(&key);
  return taken;
}

int RunConsoleJob(const JobOptions& options, uint64_t totalBytes, bool* unverified,
                  std::vector<std::string>* rebuilt) {
  ConsoleHost host(platform::StandardErrorIsTerminal() && CurrentVerbosity() != Verbosity::Quiet,
                   totalBytes, platform::StandardInputIsTerminal());
  JobRun run;
  // An interrupt stops the job at its next block, which then takes back its files as on a
  // failure, instead of ending the process with them half written.
  platform::CatchInterrupts();
  JobResult result = PerformJob(options, run, host);
  platform::ReleaseInterrupts();
  bool finished = result.outcome == JobOutcome::Finished;
  host.StopProgress(finished);
  if (unverified) *unverified = result.unverified;
  if (rebuilt) *rebuilt = result.rebuiltSegments;
  // A job that finished before it saw the interrupt stands: its files are whole.
  if (finished) return kExitDone;
  if (int signalNumber = platform::InterruptSignal()) {
    PrintFailure("interrupted");
    return kExitSignalBase + signalNumber;  // as a shell reports a process that a signal ended
  }
  return PrintFailure(result.failure);
}
