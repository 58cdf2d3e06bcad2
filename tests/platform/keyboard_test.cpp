/*
 * Drives the keyboard services of interrupt 16h and the idle call, interrupt 28h, against a
 * simulated key buffer. Each test begins with a reset machine, feeds keys with PushKey or from a
 * script, raises an interrupt and looks at the registers that come back. The counters, the fake
 * clock and the starved handlers are plain globals and functions, because the keyboard code takes
 * bare function pointers. The last tests let the process end, when a key is needed and nothing can
 * supply one.
 */
#include "platform/bios/keyboard.h"

#include <gtest/gtest.h>

#include "platform/cpu.h"
#include "platform/machine/machine.h"

namespace platform {
namespace {

// The high byte of AX picks the service: 0x0100 is service 01h with AL 0. The registers come back
// by value, so one call can be checked in a single expression.
Registers Keyboard(std::uint16_t ax, std::uint16_t cx = 0) {
  Registers regs;
  regs.ax = ax;
  regs.cx = cx;
  Intr(0x16, regs);
  return regs;
}

class KeyboardTest : public testing::Test {
 protected:
  void SetUp() override { ResetMachine(); }
};

TEST_F(KeyboardTest, ReadGivesCharacterAndScanInOrder) {
  ScriptKeys({{'q', 0x10}, {0, 0x3B}});
  Registers regs = Keyboard(0x0000);
  EXPECT_EQ(regs.Al(), 'q');
  EXPECT_EQ(regs.Ah(), 0x10);
  regs = Keyboard(0x1000);
  EXPECT_EQ(regs.Al(), 0);
  EXPECT_EQ(regs.Ah(), 0x3B);
}

TEST_F(KeyboardTest, TestLeavesTheKeyInTheBufferAndSetsZeroWhenEmpty) {
  Registers regs = Keyboard(0x0100);
  EXPECT_TRUE(regs.Zero());
  PushKey(0x1B, 0x01);
  regs = Keyboard(0x0100);
  EXPECT_FALSE(regs.Zero());
  // The scan code is in the high byte and the character in the low one: Esc, 1Bh, with scan code
  // 01h.
  EXPECT_EQ(regs.ax, 0x011B);
  EXPECT_EQ(KeysWaiting(), 1u);
  EXPECT_EQ(Keyboard(0x0000).ax, 0x011B);
  EXPECT_TRUE(Keyboard(0x0100).Zero());
}

TEST_F(KeyboardTest, OldServicesHandGreyKeysOutAsExtended) {
  // The two equal keys let both reads see the same input. Services 00h and 01h turn the character
  // E0h into 0, while 10h and 11h hand it out unchanged.
  ScriptKeys({{0xE0, 0x48}, {0xE0, 0x48}, {0xE0, 0x00}});
  EXPECT_EQ(Keyboard(0x0100).ax, 0x4800);
  EXPECT_EQ(Keyboard(0x1100).ax, 0x48E0);
  EXPECT_EQ(Keyboard(0x0000).ax, 0x4800);
  EXPECT_EQ(Keyboard(0x1000).ax, 0x48E0);
  EXPECT_EQ(Keyboard(0x0000).ax, 0x00E0);  // the character E0h itself (alpha) stays
}

TEST_F(KeyboardTest, BufferHoldsSixteenKeysAndTheScriptWaitsBehindIt) {
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(PushKey(static_cast<std::uint8_t>('a' + i), 0));
  EXPECT_FALSE(PushKey('!', 0));
  // CX holds the key to store, scan code 0 and character 21h. AL 1 reports that it was refused.
  EXPECT_EQ(Keyboard(0x0500, 0x0021).Al(), 1);  // 05h: full
  ScriptText("xyz");
  // Scripted keys count as waiting too: 16 in the buffer and 3 behind it.
  EXPECT_EQ(KeysWaiting(), 19u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Keyboard(0x0000).Al(), 'a' + i);
  EXPECT_EQ(Keyboard(0x0000).Al(), 'x');
  EXPECT_EQ(Keyboard(0x0000).Al(), 'y');
  EXPECT_EQ(Keyboard(0x0000).Al(), 'z');
}

TEST_F(KeyboardTest, ShiftFlagsAreClear) {
  // AL goes in as FFh, so a service that left the register alone would fail here.
  Registers regs = Keyboard(0x02FF);
  EXPECT_EQ(regs.Al(), 0);
}

int starved_calls = 0;

// Supplies Esc on the first call and reports false from the second on, so a repeated wait ends
// instead of looping.
bool ScriptOneEsc() {
  ++starved_calls;
  if (starved_calls > 1) return false;
  ScriptKey(0x1B, 0x01);
  return true;
}

TEST_F(KeyboardTest, StarvedHandlerCanFeedTheNextKey) {
  starved_calls = 0;
  SetKeyStarvedHandler(ScriptOneEsc);
  Registers idle;
  Intr(0x28, idle);
  EXPECT_EQ(starved_calls, 1);
  EXPECT_EQ(Keyboard(0x0000).Al(), 0x1B);
  EXPECT_EQ(IdleCallCount(), 1);
}

TEST_F(KeyboardTest, IdleWithAKeyWaitingReturnsAtOnce) {
  PushKey('a', 0x1E);
  Registers idle;
  Intr(0x28, idle);
  EXPECT_EQ(TerminalWaitCount(), 0);
  EXPECT_EQ(KeysWaiting(), 1u);
}

long long fake_ms = 0;
long long FakeClock() { return fake_ms; }

// A scan tests for Esc after every few lines: the terminal is asked (and the
// screen shown) once per interval, however often the test comes, and a key
// already typed is seen at once.
TEST_F(KeyboardTest, KeyTestsLookAtTheTerminalOncePerInterval) {
  fake_ms = 1000;
  SetKeyboardClock(FakeClock);
  const auto looks_after = [](int tests) {
    const int before = TerminalWaitCount();
    for (int i = 0; i < tests; ++i) EXPECT_TRUE(Keyboard(0x0100).Zero());
    return TerminalWaitCount() - before;
  };
  EXPECT_EQ(looks_after(500), 1);
  // The interval is 20 ms: at 1019 the look made at 1000 still counts, at 1020 a new one is due.
  fake_ms += 19;
  EXPECT_EQ(looks_after(500), 0);
  fake_ms += 1;
  EXPECT_EQ(looks_after(500), 1);
  ScriptKey(0x1B, 0x01);
  EXPECT_FALSE(Keyboard(0x0100).Zero()) << "a typed key does not wait for the interval";
  EXPECT_EQ(Keyboard(0x1100).Al(), 0x1B);
  SetKeyboardClock(nullptr);
}

bool ScriptNothing() { return false; }

using KeyboardDeathTest = KeyboardTest;

TEST_F(KeyboardDeathTest, ReadWithNoKeyAndNoTerminalEndsClearly) {
  // EXPECT_EXIT runs its statement in a child process, so the test goes on to the second case,
  // where a handler is set but has no key to give.
  EXPECT_EXIT(Keyboard(0x0000), testing::ExitedWithCode(97), "none is scripted");
  SetKeyStarvedHandler(ScriptNothing);
  EXPECT_EXIT(
      {
        Registers idle;
        Intr(0x28, idle);
      },
      testing::ExitedWithCode(97), "none is scripted");
}

}  // namespace
}  // namespace platform
