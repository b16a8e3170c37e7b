// The program under test as a process: started by the driver, watched until it ends, and ended
// by the driver only when a script stops with the program still running, so that every run is
// bounded in time.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class TargetProcess {
 public:
  TargetProcess() = default;
  TargetProcess(const TargetProcess&) = delete;
  TargetProcess& operator=(const TargetProcess&) = delete;
  ~TargetProcess();  // ends a process that still runs

  // Starts `words[0]` with the other words as its arguments, each quoted as the program's
  // command-line rules expect. False with `error` set when the process cannot be created or
  // one is already running.
  bool Start(const std::vector<std::string>& words, std::string& error);

  // Takes the running process `id` as the program under test, for a program that the shell
  // started. False with `error` set when it cannot be opened.
  bool Adopt(DWORD id, std::string& error);

  bool Started() const { return process_ != nullptr; }
  DWORD Id() const { return id_; }
  bool Running() const;

  // Waits up to `milliseconds` for the process to end; true when it has ended.
  bool WaitForExit(DWORD milliseconds) const;
  // The full 32-bit exit code; false while the process runs.
  bool ExitCode(DWORD& code) const;

  // The low 32 bits of the program module's handle (its load address): the exit code of a
  // closed main window or a finished job. Read from the running process the first time it is
  // asked for; false when it could not be read.
  bool ModuleValue(DWORD& value);

  // The full path of the program file that the process runs; false when it cannot be read.
  bool ProgramPath(std::string& path) const;

  // Ends a running process with exit code 1 and waits for it.
  void Terminate();

 private:
  HANDLE process_ = nullptr;
  DWORD id_ = 0;
  bool moduleKnown_ = false;
  DWORD moduleValue_ = 0;
};
