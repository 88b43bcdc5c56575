#pragma once

#include <string>
#include <vector>

#include "app/commands/command.h"
#include "common/result.h"
#include "description/field/pasted_description.h"

namespace talvo {

// talvo wrap [FILE]: prints the FILE_ID.DIZ that the text of FILE (standard input
// without one, or for "-") gives when it is pasted into the editor's empty field.
extern const Command kWrapCommand;

// The description of the text of `path` ("-": standard input) as wrap makes it, for
// wrap and add --text, from as much of the text as the 10 lines can take (a longer
// text counts as dropped, and its rest is not read); or why the text cannot be read.
// The notes on characters that became "?" and on a text that is not UTF-8 go to
// standard error; whether text was dropped is the caller's to report.
Result<PastedDescription> WrapText(const Services& services, const std::string& path);

}  // namespace talvo
