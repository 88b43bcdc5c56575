#include "comment_input.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "pkzip/end_record.h"

namespace pkzip {

Result<std::string> ReadComment(int fd) {
  constexpr char kCtrlZ = 26;
  std::string comment;
  char buffer[4096];
  while (comment.size() < kMaxCommentLength) {
    const std::size_t wanted = std::min(sizeof buffer, kMaxCommentLength - comment.size());
    const ssize_t got = read(fd, buffer, wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Failure{kCannotOpenFile, std::string("Can't read the comment (") + std::strerror(errno) + ")"};
    if (got == 0) break;
    const char* const end = buffer + got;
    const char* const stop = std::find(static_cast<const char*>(buffer), end, kCtrlZ);
    comment.append(buffer, static_cast<std::size_t>(stop - buffer));
    if (stop != end) break;
  }
  return comment;
}

}  // namespace pkzip
