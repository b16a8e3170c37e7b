// What a running job needs from the program around it: the description window, the progress
// display, the clock, the user's wish to stop and where segments are found. Vlip.exe, the
// command-line front end and the tests each supply their own.
#pragma once

#include <cstdint>
#include <string>

struct JobRun;

class JobHost {
 public:
  virtual ~JobHost() = default;

  // Shows the set's description before a join, modal over the job's owner window, and returns
  // when the user closes it.
  virtual void ShowDescription(const std::string& description) = 0;
  // Starts the progress display (on its own thread; the job does not wait for it). Until the
  // job ends it reads `run`'s progress words and title, and clears `run.mediaWait` when the user
  // confirms a media change.
  virtual void StartProgress(JobRun& run) = 0;
  // Waits while the job polls for a media change (the run given to StartProgress shows which
  // segment) and, in the program, during the linger after the job.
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
};
