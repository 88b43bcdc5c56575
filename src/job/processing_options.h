#pragma once

#include <vector>

namespace talvo {

// The processing options, as a finished options screen leaves them. All false until
// the first finished options screen of the run.
struct ProcessingOptions {
  bool MakeDiz = false;          // write FILE_ID.DIZ
  bool MakeSdi = false;          // write DESC.SDI
  bool UseVerification = false;  // PKZIP's authenticity-verification switch
  bool AddZipComment = false;    // set the archive comment from COMMENT.DIZ
  bool operator==(const ProcessingOptions&) const = default;
};

// The two description files, in the order a job looks for an existing one.
inline constexpr const char* kDizName = "FILE_ID.DIZ";
inline constexpr const char* kSdiName = "DESC.SDI";

// The description files the options choose, in the order they are written and added
// to the archive: FILE_ID.DIZ unless only DESC.SDI is chosen, then DESC.SDI when it is.
inline std::vector<const char*> DescriptionFiles(const ProcessingOptions& options) {
  std::vector<const char*> files;
  if (options.MakeDiz || !options.MakeSdi) files.push_back(kDizName);
  if (options.MakeSdi) files.push_back(kSdiName);
  return files;
}

}  // namespace talvo
