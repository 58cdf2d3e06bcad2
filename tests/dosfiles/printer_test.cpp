#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "file_fixture.h"
#include "platform/bios/printer_port.h"
#include "platform/cpu.h"
#include "platform/process/children.h"
#include "platform/runtime/printer_channel.h"
#include "platform/runtime/runtime.h"
#include "platform/settings.h"
#include "tests/support/child_signals.h"
#include "tests/support/host_conditions.h"
#include "tests/support/pty_run.h"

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

// The printer-ready loop at the end of a print: the status, asked until it
// is ready, hands the job over once the command has taken it.
bool PrinterGetsReady() {
  return test_support::WaitUntil([] { return IsReadyByMask(BiosStatus()); });
}

TEST_F(PrinterTest, CommandGetsTheJobOnItsInput) {
  StartWith("command:tee " + Host("job.out"));
  ASSERT_TRUE(IsReadyByMask(BiosStatus()));
  PrinterFile().WriteLn("page one");
  PrinterFile().Write('\x0C');
  PrinterFile().Flush();
  EXPECT_EQ(platform::IOResult(), 0);
  EXPECT_TRUE(PrinterGetsReady());
  EXPECT_EQ(ReadHost("job.out"), "page one\r\n\x0C");
  // The next print is a new run of the command.
  PrinterFile().WriteLn("second job");
  PrinterFile().Flush();
  EXPECT_TRUE(PrinterGetsReady());
  EXPECT_EQ(ReadHost("job.out"), "second job\r\n");
}

// A command's job is the printer's status: busy until the command has the
// whole job and has ended; then ready when it ended well, an I/O error when
// it failed or was ended by a signal.
TEST_F(PrinterTest, CommandJobIsThePrinterStatus) {
  struct JobCase {
    const char* name;
    std::string command;
    std::uint8_t status;  // at the job's end
  };
  const JobCase cases[] = {
      {"ended well", "/bin/sh -c \"cat >/dev/null\"", platform::PrinterReadyStatus},
      {"failed once it had read the job", "/bin/sh -c \"cat >/dev/null; exit 3\"", platform::PrinterFaultStatus},
      {"ended by a signal", "/bin/sh -c \"cat >/dev/null; kill -TERM $$\"", platform::PrinterFaultStatus},
  };
  for (const auto& c : cases) {
    StartWith("command:" + c.command);
    ASSERT_TRUE(IsReadyByMask(BiosStatus())) << c.name;
    PrinterFile().WriteLn("the job");
    PrinterFile().Flush();
    platform::IOResult();
    std::uint8_t status = 0;
    EXPECT_TRUE(test_support::WaitUntil([&] {
      status = BiosStatus();
      return status != platform::PrinterBusyStatus;
    })) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_TRUE(IsReadyByMask(BiosStatus())) << c.name << ": the end is reported once";
  }
}

// A command's standard error is not lost: it goes where the program's goes,
// unless that is the terminal the program draws on; then it is kept for the
// end of the run, when the terminal is the shell's again.
TEST_F(PrinterTest, CommandErrorsReachTheProgramsStandardError) {
  const std::string command = "command:/bin/sh -c \"echo lp: no such queue >&2; cat >/dev/null\"";
  const auto print_a_job = [&] {
    platform::SetPrinterBinding(command);
    std::size_t done = 0;
    const std::string job = "the job\r\n";
    platform::WritePrinterBytes(reinterpret_cast<const std::uint8_t*>(job.data()), job.size(), done);
    return PrinterGetsReady();
  };
  const std::string redirected = Host("stderr.txt");
  const int status = test_support::RunInChild([&] {
    const int to = ::open(redirected.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (to < 0 || ::dup2(to, STDERR_FILENO) < 0) return 2;
    return print_a_job() ? 0 : 3;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadHost("stderr.txt"), "lp: no such queue\n");

  const test_support::PtyRun run = test_support::RunOnPty(80, 25, [&] {
    ::dup2(STDOUT_FILENO, STDERR_FILENO);
    if (!print_a_job()) return 3;
    if (::write(STDOUT_FILENO, "JOB-DONE\n", 9) != 9) return 4;
    platform::EndPrinting();
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  const std::size_t done = run.output.find("JOB-DONE");
  ASSERT_NE(done, std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("no such queue"), run.output.find("no such queue", done)) << "nothing during the job";
  EXPECT_NE(run.output.find("lp: no such queue", done), std::string::npos) << run.output;
}

// Initialising the port cancels the job: a command that has not had it all
// is ended before its input closes, so it prints nothing; what was still on
// its way is refused until the printer is asked for its status again.
TEST_F(PrinterTest, InitialisingThePortCancelsTheJob) {
  const std::string go = Host("go");
  StartWith("command:/bin/sh -c \"echo $$ > " + Host("pid") + "; while [ ! -e " + go +
            " ]; do sleep 0.05; done; exec cat > " + Host("job.out") + "\"");
  PrinterFile().WriteLn("never printed");
  PrinterFile().Flush();
  EXPECT_EQ(platform::IOResult(), 0);
  EXPECT_EQ(BiosStatus(), platform::PrinterBusyStatus) << "the command has not read it";
  pid_t command = 0;
  ASSERT_TRUE(test_support::WaitUntil([&] { return (std::ifstream(Host("pid")) >> command) && command > 0; }));
  platform::Registers regs;
  regs.SetAh(0x01);
  regs.dx = 0;
  platform::Intr(0x17, regs);
  EXPECT_TRUE(IsReadyByMask(regs.Ah()));
  MakeFile("go", "");
  EXPECT_TRUE(test_support::WaitUntil([&] {
    platform::process::ReapChildren();  // as the program's loop does
    return ::kill(command, 0) != 0;
  }));
  EXPECT_FALSE(std::ifstream(Host("job.out")).good()) << ReadHost("job.out");

  platform::Intr(0x17, regs);
  PrinterFile().WriteLn("on its way to the cancelled job");
  PrinterFile().Flush();
  EXPECT_EQ(platform::IOResult(), platform::io_error::DeviceWriteFault);
  ASSERT_TRUE(IsReadyByMask(BiosStatus()));
  std::remove(Host("job.out").c_str());
  PrinterFile().WriteLn("a new job");
  PrinterFile().Flush();
  EXPECT_EQ(platform::IOResult(), 0);
  EXPECT_TRUE(PrinterGetsReady());
  EXPECT_EQ(ReadHost("job.out"), "a new job\r\n");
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
  EXPECT_TRUE(PrinterGetsReady());
  EXPECT_EQ(ReadHost("job.out"), "second-floor page\r\n");
}

// A print command starts as any child does: every standard signal at its
// default action, none blocked, whatever the program has set aside.
TEST_F(PrinterTest, CommandStartsWithDefaultSignalsAndNoneBlocked) {
  const test_support::SignalsSetAside set_aside;
  StartWith("command:/bin/sh -c \"" + test_support::ReportSignalsTo(Host("signals.txt")) + "\"");
  PrinterFile().WriteLn("job");
  PrinterFile().Flush();
  platform::IOResult();  // the command reads no input: the write may find it gone
  test_support::StartSignals seen;
  EXPECT_TRUE(test_support::WaitUntil([&] {
    BiosStatus();
    seen = test_support::ReadStartSignals(Host("signals.txt"));
    return seen.read;
  }));
  EXPECT_EQ(seen.ignored, 0u) << std::hex << "ignored: " << seen.ignored;
  EXPECT_EQ(seen.blocked, 0u) << std::hex << "blocked: " << seen.blocked;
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
