#pragma once

// Entries that are no regular file (a FIFO, a device, a socket, a directory, links
// that lead to one or nowhere), planted under the name of a file the program reads
// or writes. Each case runs in a child under a watchdog alarm, so a read or an open
// that waits for ever fails the case instead of hanging the run.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace testing_support {

inline constexpr unsigned kWatchdogSeconds = 20;
inline constexpr const char* kNeedsRoot = "making a device node needs root";

enum class EntryKind { kFifo, kZeroLink, kCharDevice, kSocket, kDirectory, kDanglingLink, kLinkLoop };

struct EntryKindCase {
  EntryKind kind;
  const char* name;
};

inline void PrintTo(const EntryKindCase& row, std::ostream* out) { *out << row.name; }

inline const EntryKindCase kEntryKinds[] = {
    {EntryKind::kFifo, "Fifo"},
    {EntryKind::kZeroLink, "LinkToDevZero"},
    {EntryKind::kCharDevice, "CharacterDevice"},
    {EntryKind::kSocket, "Socket"},
    {EntryKind::kDirectory, "Directory"},
    {EntryKind::kDanglingLink, "DanglingLink"},
    {EntryKind::kLinkLoop, "LinkLoop"},
};

// Whether the kind leads nowhere, so that saving replaces the link by a new file.
bool LeadsNowhere(EntryKind kind);

// What a report says of an entry of that kind that is opened to be read: what it
// is, where that is known, else that it is no regular file.
std::string OpenReason(EntryKind kind, bool says_where_it_leads);

// What a report says of an entry of that kind that a save would write into.
std::string CreateReason(EntryKind kind);

// Makes `path` (relative to the current directory, so that a long TMPDIR cannot
// exceed a socket's name length) an entry of that kind. False when that takes a
// privilege the tests do not have.
bool MakeSpecial(EntryKind kind, const std::string& path);

// What kind of entry `path` is now, as lstat sees it (S_IFMT bits; 0 when none).
mode_t EntryType(const std::string& path);

// One case per kind of entry, in a fresh current directory; PATH comes back as it
// was.
class SpecialEntryTest : public ::testing::TestWithParam<EntryKindCase> {
 protected:
  SpecialEntryTest();
  ~SpecialEntryTest() override;

  EntryKind kind() const { return GetParam().kind; }

  // Makes `path` an entry of the case's kind; false when that needs root.
  bool Plant(const std::string& path) { return MakeSpecial(kind(), path); }

  // Expects that saving `file` with `save` ends with run-time error 5 (its report
  // matching `reason_pattern`) and leaves the special entry as it was, nothing beside
  // it; or, for a link that leads nowhere, that the link is replaced by the saved
  // file holding `content`, as any link to a missing file is.
  template <typename Save>
  void ExpectSaveOutcome(const std::string& file, const std::string& reason_pattern, Save save,
                         const std::string& content) {
    const mode_t type = EntryType(file);
    const std::vector<std::string> before = Listing(".");
    if (LeadsNowhere(kind())) {
      EXPECT_EXIT(
          {
            ::alarm(kWatchdogSeconds);
            save();
            std::exit(0);
          },
          ::testing::ExitedWithCode(0), "");
      EXPECT_EQ(EntryType(file), static_cast<mode_t>(S_IFREG));
      EXPECT_EQ(ReadBytes(file), content);
    } else {
      EXPECT_EXIT(
          {
            ::alarm(kWatchdogSeconds);
            save();
          },
          ::testing::ExitedWithCode(5), reason_pattern);
      EXPECT_EQ(EntryType(file), type) << "the entry is left as it was";
    }
    EXPECT_EQ(Listing("."), before) << "no file is left beside it";
  }

  ScratchDir dir_;

 private:
  std::optional<std::string> saved_path_;
};

}  // namespace testing_support
