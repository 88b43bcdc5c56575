#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "job/services.h"

namespace talvo {

// The name that starts talvo edit on the command line.
inline constexpr std::string_view kEditCommand = "edit";

// The terminal as talvo edit takes it: only once the first archive's editor is to
// come up (an archive that cannot be read needs no screen), and given back at the end.
class EditScreen {
 public:
  virtual ~EditScreen() = default;
  // Takes the terminal as the full-screen program does and makes it the toolkit's
  // backend; false, with `error` saying why, when it cannot.
  virtual bool Open(std::string& error) = 0;
  // Gives the terminal back (the user's screen comes back).
  virtual void Close() = 0;
};

// talvo edit [--sdi | --both] ARCHIVE.ZIP...: a description job on each archive in
// turn, with the job's own screens, starting from the archive's own description;
// then one line for each archive on the normal screen. The exit status: 0 when every
// archive was updated, 1 when one was not (declined, unreadable, or the archiver
// failed) or the terminal cannot be taken, 64 for a command line it does not take; a
// run-time error ends it as it ends the full-screen program.
int RunEdit(const std::vector<std::string>& args, const Services& services, EditScreen& screen);

}  // namespace talvo
