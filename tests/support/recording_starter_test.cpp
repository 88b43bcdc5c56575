#include "support/recording_starter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(RecordingStarterTest, KeepsEveryRequestInOrder) {
  testing_support::RecordingStarter starter;
  std::string input = "/pk/COMMENT.DIZ";
  starter.Run("/pk/PKZIP.EXE", {"-a", "/f/U.ZIP", "FILE_ID.DIZ"}, nullptr);
  starter.Run("/pk/PKZIP.EXE", {"/f/U.ZIP", "-z"}, &input);
  std::vector<testing_support::StartedProgram> expected = {
      {"/pk/PKZIP.EXE", {"-a", "/f/U.ZIP", "FILE_ID.DIZ"}, std::nullopt},
      {"/pk/PKZIP.EXE", {"/f/U.ZIP", "-z"}, "/pk/COMMENT.DIZ"},
  };
  EXPECT_EQ(starter.started(), expected);
}

}  // namespace
