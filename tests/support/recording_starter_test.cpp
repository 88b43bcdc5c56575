#include "support/recording_starter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(RecordingStarterTest, KeepsEveryRequestInOrder) {
  testing_support::RecordingStarter starter;
  std::string input = "/pk/COMMENT.DIZ";
  const os::CheckedProgram program = os::CheckedProgram::Find("/pk/PKZIP.EXE");
  starter.Run(program, {"-a", "/f/U.ZIP", "FILE_ID.DIZ"}, nullptr);
  starter.Run(program, {"/f/U.ZIP", "-z"}, &input);
  std::vector<testing_support::StartedProgram> expected = {
      {"/pk/PKZIP.EXE", {"-a", "/f/U.ZIP", "FILE_ID.DIZ"}, std::nullopt},
      {"/pk/PKZIP.EXE", {"/f/U.ZIP", "-z"}, "/pk/COMMENT.DIZ"},
  };
  EXPECT_EQ(starter.started(), expected);
}

}  // namespace
