#include "archive/archiver_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/archiver_location.h"

namespace {

const std::string kArchive = "/files/UPLOAD.ZIP";

talvo::ArchiverInputs Inputs(const talvo::ProcessingOptions& options, const std::string& archive = kArchive) {
  return {
      .ArchiverDir = "/pk", .ArchiveName = archive, .Options = options, .Archiver = talvo::ChooseArchiver("/pk", "")};
}

TEST(ArchiverRunsTest, ParameterTexts) {
  talvo::ArchiverInputs inputs =
      Inputs({.MakeDiz = true, .MakeSdi = true, .UseVerification = true, .AddZipComment = true});
  EXPECT_EQ(talvo::VerifySwitch(inputs.Options), "-! ");
  EXPECT_EQ(talvo::ArchiverPath(inputs.ArchiverDir), "/pk/PKZIP.EXE");
  EXPECT_EQ(talvo::AddFileRun(inputs, "FILE_ID.DIZ").params, "-a -! /files/UPLOAD.ZIP FILE_ID.DIZ");
  EXPECT_EQ(talvo::AddFileRun(inputs, "DESC.SDI").params, "-a -! /files/UPLOAD.ZIP DESC.SDI");
  EXPECT_EQ(talvo::CommentRun(inputs).params, "/files/UPLOAD.ZIP -z < /pk/COMMENT.DIZ");

  inputs.Options.UseVerification = false;
  EXPECT_EQ(talvo::VerifySwitch(inputs.Options), "");
  EXPECT_EQ(talvo::AddFileRun(inputs, "FILE_ID.DIZ").params, "-a /files/UPLOAD.ZIP FILE_ID.DIZ");
}

TEST(ArchiverRunsTest, LongTextsAreCutButArgumentsAreNot) {
  const std::string archive = "/" + std::string(250, 'd') + "/UPLOAD.ZIP";
  const talvo::ArchiverInputs inputs =
      Inputs({.MakeDiz = true, .MakeSdi = false, .UseVerification = true, .AddZipComment = true}, archive);

  talvo::ArchiverRun add = talvo::AddFileRun(inputs, "FILE_ID.DIZ");
  EXPECT_EQ(add.params, ("-a -! " + archive).substr(0, 255));
  EXPECT_EQ(add.args, (std::vector<std::string>{"-a", "-!", archive, "FILE_ID.DIZ"}));

  talvo::ArchiverRun comment = talvo::CommentRun(inputs);
  EXPECT_EQ(comment.params, archive.substr(0, 255));
  EXPECT_EQ(comment.args, (std::vector<std::string>{archive, "-z"}));
  EXPECT_EQ(comment.stdin_file, "/pk/COMMENT.DIZ");
}

}  // namespace
