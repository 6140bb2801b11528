#pragma once
// A fresh test backend and a real temporary directory that the program believes it runs
// from, with helpers to lay out mnemo.tbl and to look at what is left there.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/file_contents.h"
#include "tests/support/table_patterns.h"

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string TablePath() const { return directory + "/mnemo.tbl"; }
  void WriteTable(const std::string& bytes) const;
  // Writes the table and loads it as the program does at start-up.
  void WriteAndLoadTable(const std::string& bytes) const;
  // Every name in the directory but "." and "..".
  std::set<std::string> DirectoryEntries() const;

  std::string directory;
};

// The store's image as the file holds it.
std::string StoreImage();
void SetStoreImage(const std::string& image);

// Every name in a directory but "." and "..", joined by blanks.
std::string NamesIn(const std::string& directory);
