#pragma once
// A fresh test backend and a real temporary directory that the program believes it runs
// from, with helpers to lay out mnemo.tbl and to look at what is left there.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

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

// The whole file, or "<missing>".
std::string ReadWholeFile(const std::string& path);
// The store's image as the file holds it.
std::string StoreImage();
void SetStoreImage(const std::string& image);

// Every name in a directory but "." and "..", joined by blanks.
std::string NamesIn(const std::string& directory);
// Runs body in a forked child and returns what it reports.
std::string InChild(const std::function<std::string()>& body);
// Runs body in a forked child (as the unprivileged user nobody when this process is root)
// and returns what it reports; a child that cannot drop its privileges reports
// "no-privilege-drop".
std::string InUnprivilegedChild(const std::function<std::string()>& body);
