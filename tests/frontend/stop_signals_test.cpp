#include "frontend/stop_signals.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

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

}  // namespace
}  // namespace bevel::frontend
