#pragma once

#include <csignal>

namespace talvo {

// While one lives, SIGTERM, SIGHUP, SIGINT and SIGQUIT are noted instead of ending
// the program at once, as the full-screen program notes them (os/termination.h): a
// started archiver has the signal passed on and is waited for, a blocking read is cut
// short, and the program then ends with 128 + the signal, between two steps of its
// work, never in the middle of a save. SIGINT and SIGQUIT too, whether typed at the
// terminal (the archiver gets them as well) or sent to this program alone, and also
// between two runs of the archiver. One still pending when it goes ends the program
// there. A signal that was ignored when it came to life stays ignored (nohup).
class TerminationSignals {
 public:
  TerminationSignals();
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  struct sigaction saved_[4]{};
};

}  // namespace talvo
