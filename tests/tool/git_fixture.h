#pragma once
// A scratch git repository in the test's directory, with git run there as the user would:
// HOME, the global and XDG configuration all in a scratch home of their own, so that no
// configuration of the user running the tests is read or touched.
#include "tool_fixture.h"

// The removed and added lines of a patch, without its file headers.
std::vector<std::string> ChangedLines(const std::string& patch);

class GitTest : public ToolTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The environment every program run here gets.
  std::vector<std::string> Variables() const;
  // argv run in the repository (or in directory), with Variables().
  RunResult Run(const std::vector<std::string>& argv, const std::string& in = "") const;
  RunResult Git(const std::vector<std::string>& arguments) const;
  // The tool with these arguments, run as Run runs a program.
  RunResult GitTool(const std::vector<std::string>& arguments) const;
  void Commit(const std::string& message) const;
  // mnemo-table git-setup with these options; the tool is on PATH when toolOnPath is.
  RunResult GitSetup(const std::vector<std::string>& options = {}) const;

  std::string home;  // the scratch HOME, outside the repository
  bool toolOnPath = true;
  std::vector<std::string> pathFirst;  // directories put on PATH before the tool's
};
