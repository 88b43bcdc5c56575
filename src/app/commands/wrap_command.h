#pragma once

#include <string>
#include <vector>

#include "app/commands/command.h"
#include "description/field/pasted_description.h"

namespace talvo {

// talvo wrap [FILE]: prints the FILE_ID.DIZ that the text of FILE (standard input
// without one, or for "-") gives when it is pasted into the editor's empty field.
extern const Command kWrapCommand;

// The description of the text of `path` ("-": standard input) as wrap makes it, for
// wrap and add --text, from as much of the text as the 10 lines can take (a longer
// text counts as dropped, and its rest is not read). The messages for characters
// that became "?" and for a text that is not UTF-8 go to standard error. Not ok (a
// message says why) when the text cannot be read; whether text was dropped is the
// caller's to report.
struct WrappedText {
  bool ok = false;
  PastedDescription description;
};
WrappedText WrapText(const Services& services, const std::string& path);

}  // namespace talvo
