#include "cli/ConsoleJob.h"

#include "cli/ConsoleHost.h"
#include "cli/ConsoleText.h"
#include "cli/EncryptionKey.h"
#include "engine/JobState.h"
#include "engine/RunJob.h"
#include "engine/Text.h"
#include "platform/Console.h"

bool ReadOutputFolder(const std::string& typed, size_t room, std::string* folder,
                      std::string* error) {
  if (!FolderFromConsole(typed, true, folder)) {
    *error = "the output folder's name holds a backslash, which the program cannot name: " + typed;
    return false;
  }
  if (folder->size() + room >= sizeof job.outputFolder) {
    *error = "the output folder's path is too long: " + Shown(*folder);
    return false;
  }
  CopyText(job.outputFolder, folder->c_str());
  return true;
}

bool TakeEncryptionString(const std::string& keyFile, std::string* error) {
  std::string key;
  bool splitting = job.splitting != 0;
  if (!ObtainEncryptionString(keyFile, splitting, &key, error)) return false;
  if (splitting && key.empty())
    PrintWarning(
        "the encryption string is empty, so the built-in default string is used; anyone can "
        "read it in the program, so the set is only kept from casual eyes");
  // Only the first 32 characters make the key, so a longer string is cut without changing it.
  CopyText(job.encryptionString, key.c_str());
  job.encrypt = 1;
  return true;
}

int RunConsoleJob(uint64_t totalBytes, bool* unverified) {
  ConsoleHost host(platform::StandardErrorIsTerminal() && CurrentVerbosity() != Verbosity::Quiet,
                   totalBytes, platform::StandardInputIsTerminal());
  // An interrupt stops the job at its next block, which then takes back its files as on a
  // failure, instead of ending the process with them half written.
  platform::CatchInterrupts();
  JobResult result = PerformJob(host);
  platform::ReleaseInterrupts();
  bool finished = result.outcome == JobOutcome::Finished;
  host.StopProgress(finished);
  if (unverified) *unverified = result.unverified;
  // A job that finished before it saw the interrupt stands: its files are whole.
  if (finished) return kExitDone;
  if (int signalNumber = platform::InterruptSignal()) {
    PrintFailure("interrupted");
    return kExitSignalBase + signalNumber;  // as a shell reports a process that a signal ended
  }
  // The engine's line names its files in the program's spelling; its fixed texts hold no "\".
  std::string message = platform::ConsolePathOf(result.message);
  if (message.compare(0, 6, "vlip: ") == 0) message.erase(0, 6);
  if (message.empty()) message = host.Notice();
  return PrintFailure(message.empty() ? "the job stopped" : message);
}
