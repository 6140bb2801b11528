// Arbitrary keys into EditField under the test backend, with any options: a key hook
// checks the edit buffer in every call, and the result is checked when the field ends.
//
// Input: flags (2 bytes), column, row, width, foreground, background, overwrite cursor,
// insert cursor, initial length, the initial text, then key steps:
//   0x00-0x5F  the key of a default binding        0x60-0xBF  a typed character 0x20-0x7F
//   0xC0-0xEF  a raw key from the next two bytes   0xF0-0xFB  1-4 idle cycles
//   0xFC-0xFE  an idle cycle in which the hook supplies the raw key of the next two bytes
//   0xFF       Ctrl-Break
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "field/field_editor.h"
#include "field/key_bindings.h"
#include "field/text_cleanup.h"
#include "platform/emulated_pc/key_codes.h"
#include "platform/emulated_pc/screen.h"
#include "tests/support/program_state.h"
#include "tests/support/test_backend.h"

namespace {

struct Run {
  Text initial;
  FieldOptions options;
  int expectedWidth;
  int fieldColumn;
  int fieldRow;
  std::deque<KeyCode> hookKeys;  // keys the hook supplies in idle calls
  KeyCode lastKey;               // the key of the last call, and the text entered then
  Text enteredAtLastKey;
  Text result;
  uint16_t aborted;
  bool returned;
};
Run run;

[[noreturn]] void Fail(const char* what, const EditBuffer& buffer) {
  std::fprintf(stderr, "field editor: %s (width %d, cursor %d, end %d)\n", what, buffer.width,
               buffer.cursor, buffer.end);
  std::abort();
}

void CheckBuffer(const HookRecord& record) {
  const EditBuffer* buffer = record.buffer;
  if (buffer == nullptr) std::abort();
  const auto address = reinterpret_cast<uintptr_t>(buffer);
  if (record.bufferOffset != (address & 0xFFFF) || record.bufferSegment != (address >> 16 & 0xFFFF))
    Fail("address halves do not match the buffer", *buffer);
  if (buffer->width != run.expectedWidth) Fail("unexpected width", *buffer);
  if (buffer->cursor < 1 || buffer->cursor > buffer->width) Fail("cursor outside the field", *buffer);
  if (buffer->end < 1 || buffer->end > buffer->width + 1) Fail("end outside the field", *buffer);
  if (buffer->insertMode > 1) Fail("insert mode not 0 or 1", *buffer);
  for (int position = buffer->end; position <= buffer->width; ++position)
    if (buffer->text[position - 1] != ' ') Fail("no blank after the end", *buffer);
  // The field on screen shows the buffer, as far as it lies on the screen.
  const int first = (run.fieldRow - 1) * ScreenColumns + run.fieldColumn - 1;
  if (run.fieldColumn >= 1 && run.fieldColumn <= ScreenColumns && run.fieldRow >= 1 &&
      run.fieldRow <= ScreenRows) {
    for (int index = 0; index < buffer->width && first + index < ScreenColumns * ScreenRows; ++index) {
      const int cell = first + index;
      if (ScreenCharacter(cell % ScreenColumns + 1, cell / ScreenColumns + 1) !=
          static_cast<uint8_t>(buffer->text[index]))
        Fail("screen differs from the buffer", *buffer);
    }
  }
}

void Hook(HookRecord& record) {
  CheckBuffer(record);
  const EditBuffer& buffer = *record.buffer;
  const bool keyCall = (record.flags & 1) != 0;
  if (!keyCall && !run.hookKeys.empty()) {
    record.key = run.hookKeys.front();
    run.hookKeys.pop_front();
    record.handled = 1;
  }
  if (keyCall || record.handled) {
    run.lastKey = record.key;
    run.enteredAtLastKey = Text(std::string_view(buffer.text, buffer.end - 1));
  }
}

void Body() {
  run.returned = false;
  EditField(run.initial, run.result, run.options, run.aborted);
  run.returned = true;
}

// What an accepted field hands out for the text entered.
Text Finished(const Text& entered) {
  const uint16_t flags = run.options.flags;
  Text text = CleanUpText(entered, flags & 0x00FF);
  const char pad = (flags & ZeroFill) ? '0' : ' ';
  if (flags & JustifyLeft) return JustifyText(text, pad, text.length, AlignLeft);
  if (flags & JustifyRight) return JustifyText(text, pad, static_cast<uint16_t>(run.expectedWidth), AlignRight);
  return text;
}

void CheckResult() {
  if (run.aborted > 1) std::abort();
  if (run.aborted == 1) {
    if (!(run.result.View() == run.initial.View())) {
      std::fprintf(stderr, "field editor: abandoned field does not give back the initial text\n");
      std::abort();
    }
    return;
  }
  KeyBinding binding{};
  FindBinding(run.lastKey, binding);
  if (binding.action != EditAction::Accept) return;  // accepted at the end by a typed key
  const Text expected = Finished(run.enteredAtLastKey);
  if (!(run.result.View() == expected.View())) {
    std::fprintf(stderr, "field editor: accepted \"%s\" gave \"%s\", expected \"%s\" (flags %04X)\n",
                 run.enteredAtLastKey.String().c_str(), run.result.String().c_str(),
                 expected.String().c_str(), run.options.flags);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  constexpr std::size_t HeaderSize = 10;
  if (size < HeaderSize) return 0;
  std::size_t position = 0;
  auto next = [&]() -> uint8_t { return position < size ? data[position++] : 0; };

  ResetProgramState();
  BuildBindingList();
  run = Run{};
  FieldOptions& options = run.options;
  options.flags = static_cast<uint16_t>(next() | next() << 8);
  options.column = next();
  options.row = next();
  options.width = next();
  options.foreground = next();
  options.background = next();
  options.overwriteCursor = next();
  options.insertCursor = next();
  options.keyHook = Hook;
  const std::size_t initialLength = std::min<std::size_t>(next(), size - position);
  run.initial = Text(std::string_view(reinterpret_cast<const char*>(data + position), initialLength));
  position += initialLength;

  int column = 0, row = 0, firstLine = 0, lastLine = 0;
  ReadCursor(column, row, firstLine, lastLine);
  const bool visible = CursorVisible();
  run.fieldColumn = options.column != 0 ? options.column : column;
  run.fieldRow = options.row != 0 ? options.row : row;
  run.expectedWidth = std::clamp(options.width != 0 ? int{options.width} : ScreenColumns - run.fieldColumn + 1,
                                 1, MaximumFieldWidth);

  while (position < size) {
    const uint8_t step = next();
    if (step < 0x60) {
      ScriptKey(DefaultBindings[step % DefaultBindingCount].key);
    } else if (step < 0xC0) {
      ScriptKey(KeyOfCharacter(static_cast<uint8_t>(0x20 + step - 0x60)));
    } else if (step < 0xF0) {
      ScriptKey(static_cast<KeyCode>(next() << 8 | next()));
    } else if (step < 0xFC) {
      ScriptIdle((step & 3) + 1);
    } else if (step < 0xFF) {
      run.hookKeys.push_back(static_cast<KeyCode>(next() << 8 | next()));
      ScriptIdle(1);
    } else {
      ScriptBreak();
    }
  }

  int exitCode = -1;
  try {
    exitCode = RunUntilExit(Body);
  } catch (const TestScriptExhausted&) {
    return 0;  // the keys ran out inside the field
  }
  if (!run.returned) {
    if (exitCode != 255) std::abort();  // only Ctrl-Break ends the program from a field
    return 0;
  }
  CheckResult();
  int afterColumn = 0, afterRow = 0, afterFirst = 0, afterLast = 0;
  ReadCursor(afterColumn, afterRow, afterFirst, afterLast);
  if (afterColumn != column || afterRow != row || afterFirst != firstLine || afterLast != lastLine ||
      CursorVisible() != visible) {
    std::fprintf(stderr, "field editor: the cursor does not come back as it was\n");
    std::abort();
  }
  return 0;
}
