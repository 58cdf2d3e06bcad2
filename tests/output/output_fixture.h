// A small document and a started machine for the output dialogs: keys are
// scripted, files go to a temporary directory, LPT1 is bound per test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/scan_codes.h"
#include "platform/terminal/terminal.h"

namespace output_test {

struct Doc {
  std::vector<std::string> lines;  // stored bytes of lines 1.., without the CR
  std::uint8_t left_margin = 0;
  std::uint8_t page_break = 0x7E;
  std::vector<std::uint16_t> sections;
};

using Key = platform::terminal::PcKey;
inline Key Ch(char c) { return Key{static_cast<std::uint8_t>(c), 0}; }
inline Key Ext(std::uint8_t scan) { return Key{0, scan}; }
inline const Key Enter{13, platform::scan::Enter};
inline const Key Esc{27, platform::scan::Esc};

std::string Bytes(std::initializer_list<int> values);
inline Doc Lines(std::vector<std::string> lines) {
  Doc doc;
  doc.lines = std::move(lines);
  return doc;
}

// Stands in for the user's terminal session in a forked child: a SIGTERM
// makes the next key test end the program in order, with status 128 + 15.
void EndAtKeyTestOnSigterm();

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Resets the machine and every module and binds doc, as start-up does.
  void Load(const Doc& doc);
  void Keys(std::initializer_list<Key> keys);
  void Keys(const std::vector<Key>& keys);
  void Type(const std::string& text);  // plain characters
  // Keys given one at a time, only when the program waits for a key and
  // none is scripted: answers to questions asked between key tests.
  void KeysOnDemand(std::initializer_list<Key> keys);
  // Status rows seen at each key given on demand.
  const std::vector<std::string>& Questions() const;
  bool AllKeysUsed() const;

  std::string StatusRow() const;  // text of the status row (row 25)
  // Status rows seen while a message waited for its key; each such wait
  // gets a blank key. Waits at any other prompt end the test.
  const std::vector<std::string>& Messages() const;
  void ClearMessages();

  // A name in the scratch directory, which is the current directory while
  // the test runs: short enough for the name field wherever the scratch
  // directory lies, and a host path as well.
  std::string Path(const std::string& name) const { return name; }
  static std::string ReadFile(const std::string& path);
  static void WriteFile(const std::string& path, const std::string& bytes);
  static bool Exists(const std::string& path);

  // LPT1 bound to a host file in the temporary directory (or to `binding`).
  void BindPrinterToFile();
  void BindPrinter(const std::string& binding);
  std::string PrinterBytes();

  std::string dir_;
  std::string saved_cwd_;
  std::string printer_path_;
};

}  // namespace output_test
