// The job's side of the media-ready handshake with the progress window.
#pragma once

#include "engine/JobHost.h"

constexpr uint32_t kMediaPollMilliseconds = 1000;

// Raises `job.mediaWait` and sleeps in steps of one second until the progress window has
// cleared it (the user confirmed "Media Ready?").
void WaitForMedia(JobHost& host);
