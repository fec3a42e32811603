// A command for the hang-up tests: it ignores SIGHUP, says "ready" and ends its main thread while
// another thread runs on. /proc then shows the process as a zombie with two threads, although it
// runs until it is killed.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

int main() {
  ::signal(SIGHUP, SIG_IGN);
  std::thread([] {
    for (;;) ::pause();
  }).detach();
  std::puts("ready");
  std::fflush(stdout);
  ::pthread_exit(nullptr);
}
