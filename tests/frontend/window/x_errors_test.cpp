// GoogleTest comes first: Xlib's macro None would break its headers.
#include <gtest/gtest.h>

#include "frontend/window/x_errors.hpp"

#if defined(BEVEL_HAVE_X11)

#include <string>

namespace bevel::frontend {
namespace {

// What each handler and taker was asked, in order: "before 3", "dos 2", ...
std::string asked;

// The takers of the window's loss and of the DOS window's connection stand for: one takes the
// errors on resource 1, the other those on resource 2.
bool LossTakes(Display*, const XErrorEvent& error) {
  asked += "loss " + std::to_string(error.resourceid) + ", ";
  return error.resourceid == 1;
}
bool DosTakes(Display*, const XErrorEvent& error) {
  asked += "dos " + std::to_string(error.resourceid) + ", ";
  return error.resourceid == 2;
}

int Before(Display*, XErrorEvent* error) {
  asked += "before " + std::to_string(error->resourceid) + ", ";
  return 0;
}
int After(Display*, XErrorEvent*) {
  return 0;
}

// The handler Xlib would call now (Xlib's slot is only a pointer: no server is needed).
XErrorHandler Current() {
  const XErrorHandler current = XSetErrorHandler(nullptr);
  XSetErrorHandler(current);
  return current;
}

void Raise(unsigned long resource) {
  XErrorEvent error{};
  error.resourceid = resource;
  Current()(nullptr, &error);
}

class XErrors : public ::testing::Test {
 protected:
  XErrors() {
    asked.clear();
    outside_ = XSetErrorHandler(&Before);
  }
  ~XErrors() override {
    StopTakingXErrors(&DosTakes);
    StopTakingXErrors(&LossTakes);
    XSetErrorHandler(outside_);
  }

 private:
  XErrorHandler outside_ = nullptr;
};

TEST_F(XErrors, TheNewestTakerIsAskedFirstAndTheRestGoOnToTheHandlerBefore) {
  TakeXErrors(&LossTakes);
  TakeXErrors(&DosTakes);
  TakeXErrors(&LossTakes);  // once only, and where it stood
  Raise(2);
  EXPECT_EQ(asked, "dos 2, ");
  asked.clear();
  Raise(1);
  EXPECT_EQ(asked, "dos 1, loss 1, ");
  asked.clear();
  Raise(3);
  EXPECT_EQ(asked, "dos 3, loss 3, before 3, ");

  asked.clear();
  StopTakingXErrors(&DosTakes);
  Raise(2);
  EXPECT_EQ(asked, "loss 2, before 2, ");
  StopTakingXErrors(&LossTakes);
  EXPECT_EQ(Current(), &Before);
}

TEST_F(XErrors, AHandlerPutInAfterOursStaysWhenTheLastTakerGoes) {
  TakeXErrors(&LossTakes);
  const XErrorHandler ours = Current();
  XSetErrorHandler(&After);
  StopTakingXErrors(&LossTakes);
  EXPECT_EQ(Current(), &After);

  // With a taker again, ours is put in over the handler standing then, which comes back after.
  XSetErrorHandler(&Before);
  TakeXErrors(&DosTakes);
  EXPECT_EQ(Current(), ours);
  StopTakingXErrors(&DosTakes);
  EXPECT_EQ(Current(), &Before);
}

}  // namespace
}  // namespace bevel::frontend

#endif  // BEVEL_HAVE_X11
