// Key hooks: idle and key calls, claiming and translating keys, the poll count, the cursor.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/keyboard.h"
#include "tests/field/field_fixture.h"

namespace {

std::vector<HookRecord> Calls;

uint32_t PollCount(const HookRecord& record) {
  return static_cast<uint32_t>(record.countHigh) << 16 | record.countLow;
}

bool IsKeyCall(const HookRecord& record) { return (record.flags & 1) != 0; }

void ClaimEscWhenIdle(HookRecord& record) {
  Calls.push_back(record);
  if (!IsKeyCall(record)) {
    record.handled = 1;
    record.key = KeyEsc;
  }
}

TEST_F(FieldEditorTest, HookClaimingEscWhenIdleAbandonsTheFieldWithoutAKey) {
  Calls.clear();
  FieldOptions options = NameFieldOptions();
  options.keyHook = ClaimEscWhenIdle;
  const FieldRun run = RunField("ABC", options);  // an empty script: any wait would throw
  EXPECT_EQ(run.result, "ABC");
  EXPECT_EQ(run.aborted, 1);
  ASSERT_EQ(Calls.size(), 1u);
  const HookRecord& record = Calls[0];
  EXPECT_EQ(record.handled, 0);
  EXPECT_EQ(record.key, 0);
  EXPECT_EQ(record.flags & 1, 0);
  EXPECT_EQ(PollCount(record), 0u);
  // The cursor as the field placed it: on its first column.
  EXPECT_EQ(record.cursorPosition, FieldRow << 8 | FieldColumn);
  EXPECT_EQ(record.cursorLines, 14 << 8 | 15);
}

EditBuffer* SeenBuffer = nullptr;
std::string SeenText;
int SeenCursor = 0;
int SeenEnd = 0;
uint32_t SeenAddressHalves = 0;

void LookAtTheBufferOnEnter(HookRecord& record) {
  if (!IsKeyCall(record) || record.key != KeyEnter) return;
  SeenBuffer = record.buffer;
  SeenText = std::string(record.buffer->text, record.buffer->width);
  SeenCursor = record.buffer->cursor;
  SeenEnd = record.buffer->end;
  SeenAddressHalves = static_cast<uint32_t>(record.bufferSegment) << 16 | record.bufferOffset;
}

TEST_F(FieldEditorTest, HookReachesTheFieldsBuffer) {
  SeenBuffer = nullptr;
  Script(Typed("XY") + std::vector<KeyCode>{KeyEnter});
  FieldOptions options = NameFieldOptions();
  options.keyHook = LookAtTheBufferOnEnter;
  EXPECT_EQ(RunField("ABCD", options).result, "XYCD");
  ASSERT_NE(SeenBuffer, nullptr);
  EXPECT_EQ(SeenText, "XYCD   ");
  EXPECT_EQ(SeenCursor, 3);
  EXPECT_EQ(SeenEnd, 5);
  EXPECT_EQ(SeenAddressHalves, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(SeenBuffer)));
}

void TranslateLowerA(HookRecord& record) {
  if (IsKeyCall(record) && record.key == KeyOfCharacter('a')) record.key = KeyOfCharacter('Z');
}

TEST_F(FieldEditorTest, HookTranslatesAKeyWithoutClaimingIt) {
  Script(Typed("bab") + std::vector<KeyCode>{KeyEnter});
  FieldOptions options = NameFieldOptions();
  options.keyHook = TranslateLowerA;
  EXPECT_EQ(RunField("", options).result, "bZb");
  EXPECT_EQ(ScriptRemaining(), 0);
}

int Claims = 0;

// Claims the first waiting key as Q; the key itself stays waiting for the next read.
void ClaimFirstKeyAsQ(HookRecord& record) {
  if (IsKeyCall(record) && Claims++ == 0) {
    record.handled = 1;
    record.key = KeyOfCharacter('Q');
  }
}

TEST_F(FieldEditorTest, KeyClaimedInAKeyCallStaysWaiting) {
  Claims = 0;
  Script(Typed("a") + std::vector<KeyCode>{KeyEnter});
  FieldOptions options = NameFieldOptions();
  options.keyHook = ClaimFirstKeyAsQ;
  EXPECT_EQ(RunField("", options).result, "Qa");
}

// A hook that takes a key itself leaves the cycle without a key.
void SwallowX(HookRecord& record) {
  if (IsKeyCall(record) && record.key == KeyOfCharacter('x')) TakeKey();
}

TEST_F(FieldEditorTest, KeyTakenByTheHookIsNotRead) {
  Script(Typed("xAxxB") + std::vector<KeyCode>{KeyEnter});
  FieldOptions options = NameFieldOptions();
  options.keyHook = SwallowX;
  EXPECT_EQ(RunField("", options).result, "AB");
}

void RecordEveryCall(HookRecord& record) { Calls.push_back(record); }

// The count starts at 0 in every key read and grows by one each cycle; idle script steps are
// cycles without a key.
TEST_F(FieldEditorTest, PollCountCountsTheCyclesOfEachKeyRead) {
  Calls.clear();
  ScriptIdle(3);
  Script(Typed("A"));
  ScriptIdle(1);
  Script({KeyEnter});
  FieldOptions options = NameFieldOptions();
  options.keyHook = RecordEveryCall;
  EXPECT_EQ(RunField("", options).result, "A");

  std::vector<std::vector<uint32_t>> idleCountsPerRead(1);
  std::vector<KeyCode> keysSeen;
  for (const HookRecord& record : Calls) {
    if (IsKeyCall(record)) {
      ASSERT_FALSE(idleCountsPerRead.back().empty());
      EXPECT_EQ(PollCount(record), idleCountsPerRead.back().back() + 1);
      keysSeen.push_back(record.key);
      idleCountsPerRead.emplace_back();
    } else {
      EXPECT_EQ(record.key, 0);
      idleCountsPerRead.back().push_back(PollCount(record));
    }
  }
  EXPECT_EQ(keysSeen, (std::vector<KeyCode>{KeyOfCharacter('A'), KeyEnter}));
  ASSERT_EQ(idleCountsPerRead.size(), 3u);
  EXPECT_TRUE(idleCountsPerRead.back().empty());
  // Three idle steps, and the cycle in which the key arrives, before the key call.
  EXPECT_GE(idleCountsPerRead[0].size(), 4u);
  EXPECT_GE(idleCountsPerRead[1].size(), 2u);
  EXPECT_LT(idleCountsPerRead[1].size(), idleCountsPerRead[0].size());
  for (const std::vector<uint32_t>& counts : idleCountsPerRead) {
    for (std::size_t index = 0; index < counts.size(); ++index) EXPECT_EQ(counts[index], index);
  }
}

// The hook moves and reshapes the cursor; the next call is given what it set.
void SteerCursor(HookRecord& record) {
  Calls.push_back(record);
  if (Calls.size() == 1) {
    record.cursorPosition = 2 << 8 | 3;
    record.cursorLines = 1 << 8 | 2;
  }
}

TEST_F(FieldEditorTest, HookSteersTheCursor) {
  Calls.clear();
  ScriptIdle(1);
  Script({KeyEnter});
  FieldOptions options = NameFieldOptions();
  options.keyHook = SteerCursor;
  RunField("", options);
  ASSERT_GE(Calls.size(), 2u);
  EXPECT_EQ(Calls[1].cursorPosition, 2 << 8 | 3);
  EXPECT_EQ(Calls[1].cursorLines, 1 << 8 | 2);
  // Left as the caller had it.
  EXPECT_EQ(CurrentScreen().cursorColumn, FieldColumn);
  EXPECT_EQ(CurrentScreen().cursorRow, FieldRow);
  EXPECT_EQ(CurrentScreen().cursorFirstLine, 14);
}

struct BufferSeen {
  int attribute;
  int cursor;
  int end;
  int insertMode;
  bool operator==(const BufferSeen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const BufferSeen& seen) {
  return out << "{attribute " << seen.attribute << " cursor " << seen.cursor << " end " << seen.end
             << " insert " << seen.insertMode << "}";
}

std::vector<BufferSeen> BuffersSeen;

void RecordBufferAtKeyCalls(HookRecord& record) {
  if (!IsKeyCall(record)) return;
  const EditBuffer& buffer = *record.buffer;
  BuffersSeen.push_back(BufferSeen{buffer.attribute, buffer.cursor, buffer.end, buffer.insertMode});
}

// The buffer's attribute starts from the console's colours when both options are 0, follows
// SetColour, and Restore keeps the colour it set while the text, cursor and mode start again.
TEST_F(FieldEditorTest, HookSeesTheAttributeThroughSetColourAndRestore) {
  constexpr KeyCode KeyAltG = 0x2200;
  SetScreenAttributes(1, 1, 1, 0x0E, 0x01);
  SetCursorPosition(1, 1);
  ResetConsole();
  SetCursorPosition(FieldColumn, FieldRow);
  PushBinding(KeyBinding{EditAction::SetColour, 0x4F, KeyAltG});
  BuffersSeen.clear();
  Script(std::vector<KeyCode>{KeyInsert} + Typed("XY") + std::vector<KeyCode>{KeyAltG, KeyAltX, KeyEnter});
  FieldOptions options = NameFieldOptions();
  options.foreground = 0;
  options.background = 0;
  options.keyHook = RecordBufferAtKeyCalls;
  EXPECT_EQ(RunField("AB", options).result, "AB");
  const std::vector<BufferSeen> expected = {
      {0x1E, 1, 3, 0},  // Ins
      {0x1E, 1, 3, 1},  // X
      {0x1E, 2, 4, 1},  // Y
      {0x1E, 3, 5, 1},  // Alt+G
      {0x4F, 3, 5, 1},  // Alt+X
      {0x4F, 1, 3, 0},  // Enter
  };
  EXPECT_EQ(BuffersSeen, expected);
  EXPECT_EQ(ScreenAttribute(FieldColumn, FieldRow), 0x4F);
}

void EditWithHookAndBreak() {
  ScriptIdle(2);
  ScriptBreak();
  FieldOptions options = NameFieldOptions();
  options.keyHook = RecordEveryCall;
  RunField("", options);
}

TEST_F(FieldEditorTest, CtrlBreakEndsTheProgramWhileAHookPolls) {
  EXPECT_EQ(RunUntilExit(EditWithHookAndBreak), 255);
}

}  // namespace
