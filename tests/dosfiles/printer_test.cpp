#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "file_fixture.h"
#include "platform/bios/printer_port.h"
#include "platform/cpu.h"
#include "platform/runtime/printer_channel.h"
#include "platform/runtime/runtime.h"
#include "platform/settings.h"
#include "tests/support/host_conditions.h"

namespace dosfiles_test {
namespace {

using platform::PrinterFile;

// The printer code's own test: (status and B8h) = 90h.
bool IsReadyByMask(std::uint8_t status) { return (status & 0xB8) == 0x90; }

std::uint8_t BiosStatus() {
  platform::Registers regs;
  regs.SetAh(0x02);
  regs.dx = 0;
  platform::Intr(0x17, regs);
  return regs.Ah();
}

class PrinterTest : public FileFixture {
 protected:
  void SetUp() override {
    FileFixture::SetUp();
    platform::InstallPrinterBios();
  }
  void StartWith(const std::string& binding) {
    platform::Settings().printer = binding;
    platform::StartPrinterChannel();
    ASSERT_EQ(platform::IOResult(), 0) << "opening LPT1 succeeds whatever is bound";
    ASSERT_TRUE(PrinterFile().IsOpen());
  }
};

TEST_F(PrinterTest, StatusIsReadyOnlyForAUsableBinding) {
  MakeDir("spool");
  struct Case {
    std::string binding;
    bool ready;
  };
  const Case cases[] = {
      {"", false},
      {"file:" + Host("spool/out.prn"), true},
      {"file:" + Host("nodir/out.prn"), false},
      {"device:" + Host("spool/no-such-lp0"), false},
      {"device:/dev/null", true},
      {"command:cat", true},
      {"command:/no/such/program -x", false},
      {"command:", false},
      {"lpt:whatever", false},
  };
  for (const auto& c : cases) {
    platform::SetPrinterBinding(c.binding);
    EXPECT_EQ(IsReadyByMask(BiosStatus()), c.ready) << c.binding;
    EXPECT_EQ(IsReadyByMask(platform::GetPrinterStatus()), c.ready) << c.binding;
  }
  platform::SetPrinterBinding("");
  EXPECT_EQ(BiosStatus(), platform::PrinterUnboundStatus);
}

TEST_F(PrinterTest, FileBindingAppendsEveryByteInRawMode) {
  MakeFile("out.prn", "earlier job\r\n");
  StartWith("file:" + Host("out.prn"));
  PrinterFile().Write(std::string("\x1B" "E bold \x1A\x0C", 10));
  PrinterFile().WriteLn("line");
  EXPECT_EQ(platform::IOResult(), 0);
  // Small writes wait for a whole block, or for a flush.
  EXPECT_EQ(ReadHost("out.prn"), "earlier job\r\n");
  PrinterFile().Flush();
  EXPECT_EQ(platform::IOResult(), 0);
  EXPECT_EQ(ReadHost("out.prn"), "earlier job\r\n\x1B" "E bold \x1A\x0C" "line\r\n");
}

TEST_F(PrinterTest, CookedModeStopsAtCtrlZ) {
  StartWith("file:" + Host("cooked.prn"));
  PrinterFile().SetRawMode(false);
  PrinterFile().Write(std::string("ab\x1A" "cd", 5));
  PrinterFile().Flush();
  EXPECT_EQ(platform::IOResult(), 0);
  EXPECT_EQ(ReadHost("cooked.prn"), "ab");
}

TEST_F(PrinterTest, CommandGetsTheJobOnItsInput) {
  StartWith("command:tee " + Host("job.out"));
  ASSERT_TRUE(IsReadyByMask(BiosStatus()));
  PrinterFile().WriteLn("page one");
  PrinterFile().Write('\x0C');
  PrinterFile().Flush();
  EXPECT_EQ(platform::IOResult(), 0);
  platform::EndPrinterJob();
  EXPECT_TRUE(test_support::WaitUntil([&] { return ReadHost("job.out") == "page one\r\n\x0C"; }))
      << ReadHost("job.out");
  // The next print is a new run of the command.
  PrinterFile().WriteLn("second job");
  PrinterFile().Flush();
  BiosStatus();  // the status query at the next print hands the job over
  EXPECT_TRUE(test_support::WaitUntil([&] { return ReadHost("job.out") == "second job\r\n"; }))
      << ReadHost("job.out");
}

// The command is looked up along the program's PATH, not the test's, and
// runs with the program's environment.
TEST_F(PrinterTest, CommandIsFoundAndRunAsTheProgramSeesTheHost) {
  MakeDir("bin");
  const std::string script = Host("bin/office-printer");
  std::ofstream(script) << "#!/bin/sh\nprintf '%s ' \"$PRINT_QUEUE\" > \"$1\"; cat >> \"$1\"\n";
  ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
  platform::Settings().environment = {"PATH=" + Host("bin") + ":/usr/bin:/bin", "PRINT_QUEUE=second-floor"};
  StartWith("command:office-printer " + Host("job.out"));
  ASSERT_TRUE(IsReadyByMask(BiosStatus()));
  PrinterFile().WriteLn("page");
  PrinterFile().Flush();
  EXPECT_EQ(platform::IOResult(), 0);
  platform::EndPrinterJob();
  EXPECT_TRUE(test_support::WaitUntil([&] { return ReadHost("job.out") == "second-floor page\r\n"; }))
      << ReadHost("job.out");
}

TEST_F(PrinterTest, CommandThatStopsReadingGivesADeviceWriteFault) {
  StartWith("command:true");
  ASSERT_TRUE(IsReadyByMask(BiosStatus()));
  int result = 0;
  const std::string line(512, 'x');
  // Once the command has ended, the next write fails; the program survives SIGPIPE.
  for (int attempt = 0; attempt < 500 && result == 0; ++attempt) {
    PrinterFile().WriteLn(line);
    PrinterFile().Flush();
    result = platform::IOResult();
    if (result == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(result, platform::io_error::DeviceWriteFault);
  // Taken and dropped, the print goes on: further writes of this job fail too, then clear.
  PrinterFile().Write("more");
  PrinterFile().Flush();
  EXPECT_EQ(platform::IOResult(), platform::io_error::DeviceWriteFault);
  EXPECT_EQ(platform::IOResult(), 0);
  EXPECT_TRUE(IsReadyByMask(BiosStatus())) << "the command is still there for the next print";
}

TEST_F(PrinterTest, WritingWithNothingBoundFails) {
  StartWith("");
  PrinterFile().WriteLn("lost");
  PrinterFile().Flush();
  EXPECT_EQ(platform::IOResult(), platform::io_error::DeviceWriteFault);
  platform::SetPrinterBinding("device:" + Host("missing-device"));
  PrinterFile().WriteLn("lost");
  PrinterFile().Flush();
  EXPECT_EQ(platform::IOResult(), platform::io_error::DeviceWriteFault);
}

TEST_F(PrinterTest, APendingResultHoldsBackPrinterWrites) {
  StartWith("file:" + Host("held.prn"));
  platform::SetIOResult(2);
  PrinterFile().WriteLn("not sent");
  PrinterFile().Flush();
  EXPECT_EQ(platform::IOResult(), 2);
  PrinterFile().WriteLn("sent");
  PrinterFile().Flush();
  EXPECT_EQ(platform::IOResult(), 0);
  EXPECT_EQ(ReadHost("held.prn"), "sent\r\n");
}

TEST_F(PrinterTest, BiosPrintCharacter) {
  platform::SetPrinterBinding("file:" + Host("bios.prn"));
  platform::Registers regs;
  regs.ax = 0x0041;  // AH 0: print 'A'
  platform::Intr(0x17, regs);
  EXPECT_TRUE(IsReadyByMask(regs.Ah()));
  EXPECT_EQ(ReadHost("bios.prn"), "A");
  platform::SetPrinterBinding("");
  regs.ax = 0x0042;
  platform::Intr(0x17, regs);
  EXPECT_FALSE(IsReadyByMask(regs.Ah()));
}

}  // namespace
}  // namespace dosfiles_test
