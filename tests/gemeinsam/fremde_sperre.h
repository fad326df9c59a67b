#pragma once
// Another process that holds a file's lock (flock), as another program
// would, until freigeben() or the end of the object.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace orvek::test {

class Fremde_Sperre {
 public:
  // `art`: LOCK_EX or LOCK_SH. Returns once the lock is held.
  explicit Fremde_Sperre(const std::string& pfad, int art = LOCK_EX) {
    int gesperrt[2], ende[2];
    if (::pipe2(gesperrt, O_CLOEXEC) != 0 || ::pipe2(ende, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe";
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      // Its own two ends only: a copy of another holder's pipe would keep
      // that holder from seeing its end.
      const unsigned a = static_cast<unsigned>(std::min(gesperrt[1], ende[0]));
      const unsigned b = static_cast<unsigned>(std::max(gesperrt[1], ende[0]));
      ::close_range(3, a - 1, 0);
      ::close_range(a + 1, b - 1, 0);
      ::close_range(b + 1, ~0U, 0);
      const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
      char c = 'x';
      if (fd < 0 || ::flock(fd, art) != 0 || ::write(gesperrt[1], &c, 1) != 1) ::_exit(1);
      (void)::read(ende[0], &c, 1);  // until the test lets go
      ::_exit(0);
    }
    ::close(gesperrt[1]);
    ::close(ende[0]);
    ende_ = ende[1];
    char c = 0;
    EXPECT_EQ(::read(gesperrt[0], &c, 1), 1) << "the lock was not taken";
    ::close(gesperrt[0]);
  }
  ~Fremde_Sperre() { freigeben(); }
  Fremde_Sperre(const Fremde_Sperre&) = delete;
  Fremde_Sperre& operator=(const Fremde_Sperre&) = delete;

  void freigeben() {
    if (pid_ <= 0) return;
    ::close(ende_);
    int status = 0;
    EXPECT_EQ(::waitpid(pid_, &status, 0), pid_);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int ende_ = -1;
};

}  // namespace orvek::test
