// help [COMMAND]: the usage of every command, or one command's help; --commands and
// --options COMMAND give the shell completion its words from the command table.
#include "tool/commands.h"
#include "tool/tool_messages.h"
#include "tool/usage.h"

namespace {

int Print(const std::string& text) { return PrintOut(text) ? ExitSuccess : ExitFailure; }

int UnknownCommand(const std::string& name) {
  ComplainOfUsage("help: unknown command: " + name);
  return ExitUsage;
}

}  // namespace

int RunHelp(const CommandLine& line) {
  const std::string* listed = line.Value("--options");
  if (line.Has("--commands") + (listed != nullptr) + !line.operands.empty() > 1) {
    ComplainOfUsage("help: give one of COMMAND, --commands and --options COMMAND");
    return ExitUsage;
  }
  if (line.Has("--commands")) return Print(CommandNamesText());
  if (listed != nullptr) {
    const Command* command = FindToolCommand(*listed);
    return command == nullptr ? UnknownCommand(*listed) : Print(OptionNamesText(*command));
  }
  if (line.operands.empty()) return Print(UsageText());
  const Command* command = FindToolCommand(line.operands[0]);
  return command == nullptr ? UnknownCommand(line.operands[0]) : Print(CommandHelpText(*command));
}
