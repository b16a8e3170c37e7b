// A job as the windows start it: its options made from the job state, the job run with the
// program's host, its failure shown as a notice, and the end of the process.
#pragma once

#include "engine/JobFailure.h"
#include "engine/JobHost.h"
#include "engine/JobOptions.h"
#include "ui/View.h"

// The progress window's line 2 after a join that found no checksum file beside the set.
constexpr char kNotVerified[] = "Not verified: the set has no checksum file";

// True when the job that `job` describes, with the rebuild method `rebuildMethod`, needs a sealed
// set's encryption string and the field `control` of `view` is empty: a split with Encrypt that
// writes a set with headers and no 1.3 cipher (Vlip.ini), or a join of a sealed set. Such a
// string may not be empty, and the windows refuse it before the job.
bool SealedStringMissing(const View& view, int control, uint32_t rebuildMethod);
// Takes the encryption string field `control` of `view` into `job.encryptionString` (at most
// `capacity` - 1 bytes, cut between characters), leaving no copy of it behind.
void TakeEncryptionString(const View& view, int control, size_t capacity);

// The options of the job that `job` describes, as the main window's Start and the wizard's
// Finish leave it: a split of `sourcePath` or a join of the set at `segmentBase`. With Encrypt
// a split writes a sealed set (or the 1.3 cipher's, `encryptWith13`), and a join deciphers with
// the 1.3 cipher; a sealed set is opened with its own cipher once the string is checked against
// it. The string is wiped from `job` here, whatever the outcome. False, with `failure`, when
// there is no encryption string, it is wrong, or no key can be made.
bool OptionsOfJob(JobOptions* options, JobFailure* failure);

// Runs the job that `job` describes with `host`, whose notices are modal over `owner` (the
// hidden main window). A failure is shown as a notice, and once the user has closed it the
// process ends with 0; a finished job lingers 10 seconds (the progress window shows the end,
// and kNotVerified under it for a join that could not be checked), or for a join that rebuilt
// segments shows a notice naming them, then the process ends with `job.instanceHandle`'s low
// 32 bits. The process ends through `uiActions.endProcess`.
[[noreturn]] void RunJob(View& owner, JobHost& host);
