/*
 * Captures a helper's standard output by handing ExchangeWithProgram a taker that appends each
 * piece to the result until the limit is passed, then copies the run's status over. The other
 * functions answer questions about program files: where a name is found on PATH, whether two paths
 * are one file, and how this program was started.
 */
#include "platform/system/program_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/system/program_exchange.h"

ProgramOutput CaptureProgramOutput(const std::vector<std::string>& arguments,
                                   CaptureOptions options) {
  ProgramOutput result;
  const ProgramStatus status = ExchangeWithProgram(
      arguments, options.input,
      [&result, &options](std::string_view piece) {
        // The taker keeps out at or below the limit, so this cannot wrap. With a limit of 10 and 8
        // bytes held, a piece of 5 adds 2 and sets cut; exactly 10 bytes in all is not cut.
        const std::size_t room = options.limit - result.out.size();
        result.out.append(piece.substr(0, room));
        result.cut = piece.size() > room;
        return !result.cut;
      },
      options.quiet);
  result.started = status.started;
  result.error = status.error;
  result.code = status.code;
  return result;
}

std::string FindOnPath(const std::string& name) {
  const char* value = std::getenv("PATH");
  const std::string_view path = value != nullptr ? value : "";
  // The bound includes path.size(), so an empty last entry gets its turn too; an empty entry fails
  // the leading-slash test below.
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find(':', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view directory = path.substr(start, end - start);
    const std::string candidate = std::string(directory) + '/' + name;
    struct stat facts;
    if (directory.starts_with('/') && stat(candidate.c_str(), &facts) == 0 && S_ISREG(facts.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return std::string();
}

bool SameFile(const std::string& first, const std::string& second) {
  struct stat one, other;
  return stat(first.c_str(), &one) == 0 && stat(second.c_str(), &other) == 0 && one.st_dev == other.st_dev &&
         one.st_ino == other.st_ino;
}

std::string InvocationPath() { return program_invocation_name != nullptr ? program_invocation_name : ""; }
