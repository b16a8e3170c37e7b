// What a running job needs from the program around it: the message window, the progress
// window, the clock and the end of the process. Vlip.exe, the command-line front end and the
// tests each supply their own.
#pragma once

#include <cstdint>
#include <string>

class JobHost {
 public:
  virtual ~JobHost() = default;

  // Opens the message window, modal over the job's owner window, for the request now in
  // `messageRequest` (a notice or the set's description) and returns when the user closes it.
  virtual void ShowMessage() = 0;
  // Starts the progress window on its own thread (the job does not wait for it). It reads
  // `job.progressPercent`, line 1 and line 2, and clears `job.mediaWait` when the user confirms.
  virtual void StartProgress() = 0;
  // Waits while the job polls for a media change and during the linger after the job.
  virtual void Sleep(uint32_t milliseconds) = 0;
  // False when nobody can answer "Media Ready?" (a console without a terminal, or a user who
  // declined): a job that would wait for a media change then stops with a failure instead. It is
  // asked again after every sleep of a wait.
  virtual bool OffersMediaChange() const { return true; }
  // True once the user has asked the job to stop (a console's Ctrl+C): the job then stops at
  // its next block or media wait as on a failure, "Job cancelled", and takes back its files.
  // Asked before every block that a job copies and at every step of a media wait.
  virtual bool StopRequested() { return false; }
  // Where the join finds the segment whose path the set's rule gives (`path`); Vlip.exe opens
  // it there, a host may look elsewhere (other folders, another letter case).
  virtual std::string LocateSegment(const std::string& path) { return path; }
  // Ends the process. Never returns.
  [[noreturn]] virtual void EndProcess(uint32_t exitCode) = 0;
};
