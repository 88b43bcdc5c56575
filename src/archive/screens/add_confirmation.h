#pragma once

#include <string>

namespace talvo {

// The question talvo edit asks once the options are chosen, in a window over the
// options screen, since it has no chooser to leave by: whether the description is
// to be written and added to the archive `archive_name` ("Add the description to
// UPLOAD.ZIP? (Y/N)", the name as the options screen shows it). Y (either case) or
// a click on the Y says yes; N, Esc or a click on the N says no; every other key is
// ignored. The window is removed again before it returns.
bool AddConfirmation(const std::string& archive_name);

}  // namespace talvo
