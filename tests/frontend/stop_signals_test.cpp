#include "frontend/stop_signals.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace bevel::frontend {
namespace {

bool Blocked(int sig) {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, sig) == 1;
}

TEST(StopSignals, ASignalWakesThePollAndIsReportedUntilTheEnd) {
  {
    StopSignals signals;
    ASSERT_GE(signals.fd(), 0);
    EXPECT_FALSE(signals.Arrived());
    ::raise(SIGHUP);  // blocked: it waits on the descriptor instead of ending the test
    ::raise(SIGTERM);
    pollfd p{signals.fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    EXPECT_EQ(signals.Arrived(), SIGHUP);
    EXPECT_EQ(signals.Arrived(), SIGHUP) << "the first one stays the answer";
    EXPECT_EQ(StopSignals::ExitStatus(SIGHUP), 129);
    EXPECT_TRUE(Blocked(SIGINT));
  }
  // The unread SIGTERM was taken, and the old mask is back.
  EXPECT_FALSE(Blocked(SIGTERM));
  EXPECT_FALSE(Blocked(SIGHUP));
}

TEST(StopSignals, OwnBrokenWritesAndSignalsIgnoredFromTheStartStopNothing) {
  ::signal(SIGHUP, SIG_IGN);  // as nohup starts a program
  {
    StopSignals signals;
    EXPECT_FALSE(Blocked(SIGHUP)) << "an ignored signal is left ignored";
    ::raise(SIGHUP);
    // The kernel names the writer itself as the sender of a broken pipe's SIGPIPE.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    EXPECT_EQ(::write(fds[1], "x", 1), -1);
    ::close(fds[1]);
    EXPECT_FALSE(signals.Arrived());
    ::raise(SIGQUIT);
    EXPECT_EQ(signals.Arrived(), SIGQUIT);
  }
  ::signal(SIGHUP, SIG_DFL);
}

}  // namespace
}  // namespace bevel::frontend
