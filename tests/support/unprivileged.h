// Permission cases. Root reads and writes anything, so such a case runs in a
// forked child that, when the tests run as root, first becomes the
// unprivileged user nobody (65534). A failure in the child fails the test,
// with the child's output.
#pragma once

#include <gtest/gtest.h>
#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "tests/support/scratch.h"

namespace test_support {

inline constexpr uid_t NobodyId = 65534;

// The child ends with status 2 when it cannot drop root's rights.
inline void BecomeUnprivileged() {
  if (::geteuid() != 0) return;
  if (::setgroups(0, nullptr) != 0 || ::setresgid(NobodyId, NobodyId, NobodyId) != 0 ||
      ::setresuid(NobodyId, NobodyId, NobodyId) != 0) {
    std::fprintf(stderr, "cannot become user %u\n", static_cast<unsigned>(NobodyId));
    std::_Exit(2);
  }
  if (!ScratchStillReachable()) std::_Exit(2);
}

// Runs body without root's rights and ends the child with its verdict.
inline void RunUnprivilegedAndExit(const std::function<void()>& body) {
  BecomeUnprivileged();
  body();
  std::fflush(nullptr);
  std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

}  // namespace test_support

// EXPECT_UNPRIVILEGED({ ...expectations... }): the block runs in a forked
// child without root's rights; its failures fail the test.
#define EXPECT_UNPRIVILEGED(...) \
  EXPECT_EXIT(::test_support::RunUnprivilegedAndExit([&] __VA_ARGS__), ::testing::ExitedWithCode(0), "")
