#pragma once

#include <string>

#include "config/config_file.h"
#include "description/description_text.h"
#include "job/processing_options.h"

namespace talvo {

// Everything one description job hands from step to step. The main loop keeps one
// for the whole run, so what a job leaves in it is what the next job starts from:
// all empty and false at start, nothing cleared between jobs.
struct JobState {
  // Searched again and read by every job; kept from the configuration screen when
  // no TALVO.CFG is found.
  std::string ConfigPath;
  ConfigEntryTable ConfigEntries;
  // Line 1 is preset by every job; the rest is replaced only by a description file.
  DescriptionLines DescriptionText;
  // Replaced by every job's chooser, also when it is cancelled.
  std::string ArchiveName;
  // MakeDiz, MakeSdi, UseVerification, AddZipComment: changed only by a finished
  // options screen.
  ProcessingOptions Options;
  // Set by every job's chooser; when set, the job ends after the chooser.
  bool JobCancelled = false;
};

}  // namespace talvo
