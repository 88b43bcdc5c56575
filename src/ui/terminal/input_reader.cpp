#include "ui/terminal/input_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>

#include "os/environment.h"

namespace ui::terminal {

int EscapeDelayMs() {
  const std::string value = os::GetEnv("ESCDELAY");
  if (!value.empty()) {
    char* end = nullptr;
    long ms = std::strtol(value.c_str(), &end, 10);
    if (*end == '\0' && ms >= 0 && ms <= 10000) return static_cast<int>(ms);
  }
  return 25;
}

std::uint64_t MonotonicMs() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

InputReader::InputReader(int input_fd, int wake_fd, InputDecoder decoder, int escape_delay_ms)
    : input_fd_(input_fd), wake_fd_(wake_fd), decoder_(std::move(decoder)), escape_delay_ms_(escape_delay_ms) {}

bool InputReader::EscapeDelayOver() const {
  return MonotonicMs() >= last_byte_ms_ + static_cast<std::uint64_t>(escape_delay_ms_);
}

int InputReader::PollTimeout(std::uint64_t deadline, bool limited) const {
  std::uint64_t now = MonotonicMs();
  long long wait = limited ? static_cast<long long>(deadline > now ? deadline - now : 0) : -1;
  if (decoder_.InPaste()) {
    std::uint64_t silence_end = last_byte_ms_ + kPasteSilenceMs;
    long long silence_wait = silence_end > now ? static_cast<long long>(silence_end - now) : 0;
    wait = wait < 0 ? silence_wait : std::min(wait, silence_wait);
  } else if (decoder_.HasPendingBytes()) {
    std::uint64_t escape_end = last_byte_ms_ + static_cast<std::uint64_t>(escape_delay_ms_);
    long long escape_wait = escape_end > now ? static_cast<long long>(escape_end - now) : 0;
    wait = wait < 0 ? escape_wait : std::min(wait, escape_wait);
  }
  return static_cast<int>(wait);
}

InputReader::Outcome InputReader::Read(int timeout_ms, Event& event) {
  bool limited = timeout_ms >= 0;
  std::uint64_t deadline = MonotonicMs() + static_cast<std::uint64_t>(std::max(timeout_ms, 0));
  for (bool first = true;; first = false) {
    if (auto next = decoder_.Next(EscapeDelayOver())) {
      event = *next;
      return Outcome::Event;
    }
    // A silence is judged by the terminal, not by how long this program was busy:
    // bytes that wait to be read end it.
    if (decoder_.InPaste() && MonotonicMs() >= last_byte_ms_ + kPasteSilenceMs && !InputWaiting()) {
      if (auto paste = decoder_.TakeUnfinishedPaste()) {
        event = *paste;
        return Outcome::Event;
      }
    }
    // Even a zero timeout looks at the input once.
    if (limited && !first && MonotonicMs() >= deadline) return Outcome::TimedOut;
    Outcome outcome = Fill(PollTimeout(deadline, limited));
    if (outcome != Outcome::Event) return outcome;
  }
}

bool InputReader::InputWaiting() const {
  pollfd input{input_fd_, POLLIN, 0};
  return poll(&input, 1, 0) > 0 && (input.revents & POLLIN);
}

// Waits for bytes or a wake-up; Event means "bytes read or poll time over".
InputReader::Outcome InputReader::Fill(int poll_timeout) {
  pollfd fds[2] = {{input_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  int count = poll(fds, wake_fd_ >= 0 ? 2 : 1, poll_timeout);
  if (count < 0) return errno == EINTR ? Outcome::Woken : Outcome::HungUp;
  if (count == 0) return Outcome::Event;
  if (wake_fd_ >= 0 && (fds[1].revents & POLLIN)) return Outcome::Woken;
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    char buffer[4096];
    ssize_t n = read(input_fd_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Outcome::Event;
    if (n <= 0) return Outcome::HungUp;
    decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    last_byte_ms_ = MonotonicMs();
  }
  return Outcome::Event;
}

}  // namespace ui::terminal
