// A helper program fed and read at once: much more input and output than a pipe holds,
// a program that stops reading early, a taker that stops, and the ways a program ends.
#include "platform/system/program_exchange.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/system/signal_handlers.h"

namespace {

// Far more than a pipe's 64 KiB both ways, so that a runner that wrote all before it read
// would wait for ever on a program waiting to be read.
std::string ManyLines() {
  std::string text;
  for (int line = 0; text.size() < 3 * 1024 * 1024; ++line) text += "line " + std::to_string(line) + '\n';
  return text;
}

const std::string Many = ManyLines();

struct ExchangeCase {
  const char* name;
  std::vector<std::string> argv;
  std::string input;
  std::size_t keptBytes;  // the taker stops once it holds this much; 0: it takes all
  bool started;
  int error;  // when not started
  int code;
  bool stopped;
  std::string out;
};

void PrintTo(const ExchangeCase& given, std::ostream* out) { *out << given.name; }

const ExchangeCase Cases[] = {
    {"FedAndReadTogether", {"cat"}, Many, 0, true, 0, 0, false, Many},
    {"NothingToFeed", {"cat"}, "", 0, true, 0, 0, false, ""},
    {"ProgramReadsOnlyAPart", {"head", "-c", "11"}, Many, 0, true, 0, 0, false, "line 0\nline"},
    {"ProgramReadsNothing", {"echo", "done"}, Many, 0, true, 0, 0, false, "done\n"},
    {"ExitCodeKept", {"false"}, "x", 0, true, 0, 1, false, ""},
    {"EndedBySignal", {"sh", "-c", "kill -TERM $$"}, "", 0, true, 0, 128 + SIGTERM, false, ""},
    // yes writes for ever: only the taker's stop ends it (by SIGPIPE at its next write).
    {"TakerStops", {"yes"}, "", 4, true, 0, 128 + SIGPIPE, true, "y\ny\n"},
    {"NoSuchProgram", {"/nonexistent/program"}, "x", 0, false, ENOENT, 0, false, ""},
};

class ProgramExchangeTest : public testing::TestWithParam<ExchangeCase> {
 protected:
  static void SetUpTestSuite() { IgnoreWriteSignals(); }
};

TEST_P(ProgramExchangeTest, FeedsReadsAndWaits) {
  const ExchangeCase& given = GetParam();
  std::string out;
  const ProgramStatus status = ExchangeWithProgram(given.argv, given.input, [&](std::string_view piece) {
    if (given.keptBytes == 0) {
      out.append(piece);
      return true;
    }
    out.append(piece.substr(0, given.keptBytes - out.size()));
    return out.size() < given.keptBytes;
  });
  EXPECT_EQ(status.started, given.started);
  EXPECT_EQ(status.error, given.error);
  EXPECT_EQ(status.code, given.code);
  EXPECT_EQ(status.stopped, given.stopped);
  EXPECT_EQ(status.Succeeded(), given.started && given.code == 0 && !given.stopped);
  EXPECT_EQ(out.size(), given.out.size());
  EXPECT_TRUE(out == given.out) << out.substr(0, 200);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramExchangeTest, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<ExchangeCase>& info) { return info.param.name; });

// Two programs at once, the output of the first the input of the second as it comes: more
// than the pipes hold passes through both. The second's input ends when the first's taker
// says so, or by itself once the first has ended.
struct PipelineCase {
  const char* name;
  bool takerEndsInput;
};

void PrintTo(const PipelineCase& given, std::ostream* out) { *out << given.name; }

const PipelineCase PipelineCases[] = {{"TakerEndsTheInput", true}, {"InputEndsWithItsSource", false}};

class ProgramPipelineTest : public testing::TestWithParam<PipelineCase> {
 protected:
  static void SetUpTestSuite() { IgnoreWriteSignals(); }
};

TEST_P(ProgramPipelineTest, OneFeedsTheOther) {
  std::string out;
  std::size_t pieces = 0;
  ProgramConversation programs[2];
  programs[1] = {{"tr", "a-z", "A-Z"}, "", false, [&](std::string_view piece) {
                   out.append(piece);
                   return true;
                 }};
  programs[0] = {{"cat"}, Many, true, [&](std::string_view piece) {
                   ++pieces;
                   programs[1].input.append(piece);
                   if (piece.empty() && GetParam().takerEndsInput) programs[1].inputComplete = true;
                   return true;
                 }};
  ConverseWithPrograms(programs);
  for (const ProgramConversation& program : programs) {
    EXPECT_TRUE(program.status.Succeeded()) << program.arguments[0] << ' ' << program.status.code;
  }
  std::string upper = Many;
  for (char& character : upper) character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
  EXPECT_EQ(out.size(), upper.size());
  EXPECT_TRUE(out == upper);
  // It came in pieces, the last one empty.
  EXPECT_GT(pieces, 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramPipelineTest, testing::ValuesIn(PipelineCases),
                         [](const testing::TestParamInfo<PipelineCase>& info) { return info.param.name; });

// Started without standard input, this process's first pipe takes descriptor 0: the program
// still gets its input there.
TEST(ProgramExchangeWithoutStandardInput, InputStillReachesTheProgram) {
  const int saved = dup(0);
  ASSERT_GE(saved, 0);
  close(0);
  std::string out;
  const ProgramStatus status = ExchangeWithProgram({"cat"}, "fed\n", [&](std::string_view piece) {
    out.append(piece);
    return true;
  });
  ASSERT_EQ(dup2(saved, 0), 0);
  close(saved);
  EXPECT_TRUE(status.Succeeded()) << status.code;
  EXPECT_EQ(out, "fed\n");
}

}  // namespace
