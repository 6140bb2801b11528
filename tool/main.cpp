// mnemo-table: the table file as text and back, compared and merged, for version control
// and scripts.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/ending_signal.h"
#include "platform/system/signal_handlers.h"
#include "tool/commands.h"
#include "tool/tool_messages.h"
#include "tool/usage.h"

namespace {

using Arguments = std::vector<std::string_view>;

int UsageError(const std::string& message) {
  ComplainOfUsage(message);
  return ExitUsage;
}

const Command* FindCommand(std::string_view name) {
  for (const Command& command : ToolCommands())
    if (command.name == name) return &command;
  return nullptr;
}

// A lone "-" is an operand, which ReadCommandLine takes for standard input, hence the size test.
// "--" does pass as an option here, so ReadCommandLine has to look for it first.
bool IsOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

// --help (or -h) or --version wherever it stands before "--"; empty when neither does.
std::string_view InfoRequest(const Arguments& arguments) {
  // The first request found wins, and main acts on it before it looks up the command, so help is
  // printed even when the command name is unknown.
  for (const std::string_view argument : arguments) {
    if (argument == "--") break;
    if (argument == "-h") return "--help";
    if (argument == "--help" || argument == "--version") return argument;
  }
  return {};
}

// The arguments after the command's name as operands and options; the message of a usage
// error, or an empty text.
std::string ReadCommandLine(const Command& command, const Arguments& arguments, CommandLine& line) {
  const std::string name(command.name);
  bool optionsEnded = false;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string_view argument = arguments[at];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && IsOption(argument)) {
      if (std::find(command.options.begin(), command.options.end(), argument) != command.options.end()) {
        line.options.push_back(argument);
        continue;
      }
      // An option that takes a value is listed with a trailing '='. Without '=' in the argument,
      // find gives npos and substr keeps the whole; "--x=a=b" splits at the first '=' into "--x"
      // and "a=b".
      const std::string_view option = argument.substr(0, argument.find('='));
      if (std::find(command.options.begin(), command.options.end(), std::string(option) + '=') == command.options.end())
        return name + ": unknown option: " + std::string(argument);
      // Shorter than the argument means an '=' was present, so "--x=" gives an empty value rather
      // than taking the next argument.
      if (option.size() < argument.size()) {
        line.values.emplace_back(option, argument.substr(option.size() + 1));
      } else if (at + 1 < arguments.size()) {
        // Stepping at here keeps the loop from reading the value again; the value is taken as it
        // stands, even with a leading dash.
        line.values.emplace_back(option, arguments[++at]);
      } else {
        return name + ": " + std::string(option) + " needs a value";
      }
    } else {
      line.operands.emplace_back(argument);
    }
  }
  const int count = static_cast<int>(line.operands.size());
  if (count < command.minOperands) return name + ": missing argument";
  if (count > command.maxOperands) return name + ": too many arguments";
  // A negative index skips this check. The test against count comes before the indexing, as an
  // optional operand may be absent.
  if (command.writtenOperand >= 0 && command.writtenOperand < count && line.operands[command.writtenOperand] == "-")
    return name + ": the file written needs a name, not -";
  if (std::count(line.operands.begin(), line.operands.end(), "-") > 1)
    return name + ": standard input (-) can be read only once";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  IgnoreWriteSignals();
  EndOnAllocationFailure("mnemo-table: out of memory\n", nullptr);
  // Skips the program's name. The views point into argv, which lasts until main ends, so none of
  // the text is copied.
  const Arguments arguments(argv + 1, argv + argc);
  const std::string_view request = InfoRequest(arguments);
  if (request == "--help") return PrintOut(UsageText()) ? ExitSuccess : ExitFailure;
  if (request == "--version")
    return PrintOut(std::string(ToolName) + ' ' + std::string(ToolVersion) + '\n') ? ExitSuccess : ExitFailure;
  if (arguments.empty()) return UsageError("missing command");

  const Command* command = FindCommand(arguments[0]);
  if (command == nullptr)
    return UsageError((IsOption(arguments[0]) ? "unknown option: " : "unknown command: ") + std::string(arguments[0]));
  CommandLine line;
  const std::string error = ReadCommandLine(*command, Arguments(arguments.begin() + 1, arguments.end()), line);
  if (!error.empty()) return UsageError(error);
  return command->run(line);
}
