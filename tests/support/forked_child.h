#pragma once
// A step run in a child process that the test talks to through a socket pair, so that a test holds
// another program at a point instead of hoping for a timing: the child waits for the test's word
// (Await) and tells the test where it is (Tell). The child gets a copy of the test's state and
// ends with the step's result, without the test's exit handlers. No gtest assertions in a step:
// it reports through its result and what it tells.
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <string_view>

class ForkedChild {
 public:
  // The child's end, handed to its step.
  class Side {
   public:
    // The test's next byte; 0 when the test has gone.
    char Await() const {
      char byte = 0;
      return ReadByte(fd_, byte) ? byte : 0;
    }
    void Tell(std::string_view bytes) const { WriteAll(fd_, bytes); }

   private:
    friend class ForkedChild;
    explicit Side(int fd) : fd_(fd) {}
    int fd_;
  };

  explicit ForkedChild(const std::function<int(const Side&)>& step) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
      status_ = -1;
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(ends[0]);
      _exit(step(Side(ends[1])));
    }
    close(ends[1]);
    fd_ = ends[0];
    if (pid_ < 0) {
      Close();
      status_ = -1;
    }
  }
  ~ForkedChild() {
    Kill();
    Close();
    Finish();
  }
  ForkedChild(const ForkedChild&) = delete;
  ForkedChild& operator=(const ForkedChild&) = delete;

  bool started() const { return pid_ > 0; }
  void Send(char byte) const { WriteAll(fd_, std::string_view(&byte, 1)); }
  // The next `bytes` bytes the child tells, fewer when it ends first.
  std::string Receive(std::size_t bytes) const {
    std::string text;
    char c = 0;
    while (text.size() < bytes && ReadByte(fd_, c)) text += c;
    return text;
  }
  // Everything the child tells until it ends.
  std::string ReceiveAll() const {
    std::string text;
    for (char c = 0; ReadByte(fd_, c);) text += c;
    return text;
  }
  void Kill() const {
    if (pid_ > 0 && status_ == kRunning) kill(pid_, SIGKILL);
  }
  // True once the child has ended (never waits).
  bool Ended() {
    if (pid_ > 0 && status_ == kRunning) Collect(WNOHANG);
    return status_ != kRunning;
  }
  // Waits for the child: its step's result (0 to 255), or minus the signal that ended it.
  int Finish() {
    if (pid_ > 0 && status_ == kRunning) Collect(0);
    return status_;
  }

 private:
  static constexpr int kRunning = -1000;

  // Without SIGPIPE: a side that has gone is no reason to end the other.
  static void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }
  static bool ReadByte(int fd, char& c) {
    for (;;) {
      const ssize_t got = read(fd, &c, 1);
      if (got < 0 && errno == EINTR) continue;
      return got == 1;
    }
  }
  void Collect(int options) {
    int status = 0;
    pid_t got = 0;
    while ((got = waitpid(pid_, &status, options)) < 0 && errno == EINTR) {
    }
    if (got == pid_) status_ = WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
    else if (got < 0) status_ = -1;
  }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  int status_ = kRunning;
};
