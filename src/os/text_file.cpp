#include "os/text_file.h"

#include <cerrno>

#include "os/file_system.h"
#include "os/termination.h"

namespace os {

TextReader::~TextReader() {
  if (fd_ >= 0) files_.Close(fd_);
}

bool TextReader::Fail(FileOp op) {
  failure_ = {op, errno};
  failed_ = true;
  exhausted_ = true;
  return false;
}

bool TextReader::Open(const std::string& path) {
  ReadOpenResult opened = OpenForReading(files_, path);
  passed_over_ = opened.outcome == ReadOpen::NotRegular || opened.outcome == ReadOpen::LeadsNowhere ||
                 opened.outcome == ReadOpen::NotTrusted;
  if (opened.outcome == ReadOpen::Opened) {
    fd_ = opened.fd;
    return true;
  }
  errno = opened.outcome == ReadOpen::LeadsNowhere ? kNotRegularFile : opened.error;
  return Fail(FileOp::Open);
}

bool TextReader::Fill() {
  while (!exhausted_) {
    EndOnTermination();
    ssize_t got = files_.Read(fd_, buffer_.data(), buffer_.size());
    if (got > 0) {
      pos_ = 0;
      end_ = static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) exhausted_ = true;
    else if (errno != EINTR) Fail(FileOp::Read);
  }
  return false;
}

int TextReader::Peek() {
  if (pos_ == end_ && !Fill()) return kEndOfData;
  return static_cast<unsigned char>(buffer_[pos_]);
}

bool TextReader::ReadLine(std::string& line, std::size_t capacity) {
  line.clear();
  for (int c = Peek(); c != kEndOfData && c != kCtrlZ; c = Peek()) {
    ++pos_;
    if (c == '\r') {
      if (Peek() == '\n') ++pos_;
      break;
    }
    if (line.size() < capacity) line.push_back(static_cast<char>(c));
  }
  return !failed_;
}

bool TextReader::Close() {
  int fd = fd_;
  fd_ = -1;
  if (failed_) return false;
  return fd < 0 || files_.Close(fd) == 0 || Fail(FileOp::Close);
}

}  // namespace os
