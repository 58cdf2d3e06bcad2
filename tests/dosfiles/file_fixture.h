// A scratch directory for each test, the host's current directory inside it,
// and every file service reset before and after.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace dosfiles_test {

class FileFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Host path of a name inside the scratch directory.
  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }
  // The scratch directory as C: shows it (C: is the host root), upper-cased.
  std::string DosRoot() const;
  void MakeDir(const std::string& relative) const;
  void MakeFile(const std::string& relative, const std::string& content) const;
  std::string ReadHost(const std::string& relative) const;
  bool HostExists(const std::string& relative) const;
  void MakeReadOnly(const std::string& relative) const;

  std::string root_;

 private:
  std::string saved_cwd_;
};

}  // namespace dosfiles_test
