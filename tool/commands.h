#pragma once
// The commands of mnemo-table, one row each: the entry checks the arguments against the
// row, prints the usage from the rows and runs the row's handler. A new command is one
// more row and a file of its own with its handler.
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

constexpr int ExitSuccess = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;
// diff and merge, as diff(1) does: 1 when the tables differ or conflict, 2 on trouble.
constexpr int ExitDifferent = 1;
constexpr int ExitTrouble = 2;

struct CommandLine {
  std::vector<std::string> operands;
  std::vector<std::string_view> options;  // each one of the command's own
  // Options that take a value ("-o OUT", "--format=json"), in the order given.
  std::vector<std::pair<std::string_view, std::string>> values;
  bool Has(std::string_view option) const;
  // The value of the option's last use, or nullptr when it was not given.
  const std::string* Value(std::string_view option) const;
};

struct Command {
  std::string_view name;
  std::string_view arguments;  // as the usage shows them
  std::string_view summary;
  int minOperands;
  int maxOperands;
  int writtenOperand;  // the index of the operand naming a file written (never "-"), or -1
  std::span<const std::string_view> options;  // a name ending in '=' takes a value
  int (*run)(const CommandLine& line);
};

std::span<const Command> ToolCommands();

int RunNew(const CommandLine& line);
int RunDump(const CommandLine& line);
int RunLoad(const CommandLine& line);
int RunDiff(const CommandLine& line);
int RunMerge(const CommandLine& line);
int RunEdit(const CommandLine& line);
int RunTextconv(const CommandLine& line);
int RunGitSetup(const CommandLine& line);
int RunConflicts(const CommandLine& line);
int RunResolve(const CommandLine& line);
int RunCheck(const CommandLine& line);
int RunExport(const CommandLine& line);
int RunMap(const CommandLine& line);
int RunGet(const CommandLine& line);
int RunSet(const CommandLine& line);
int RunFind(const CommandLine& line);
int RunLog(const CommandLine& line);
