#include "field/field_editor.h"

#include <algorithm>
#include <cstring>

#include "field/key_bindings.h"
#include "field/text_cleanup.h"
#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/key_codes.h"
#include "platform/emulated_pc/keyboard.h"
#include "platform/emulated_pc/screen.h"

namespace {

constexpr char Blank = ' ';

// Everything one call works with; gone when it returns.
struct FieldState {
  EditBuffer buffer;
  int column;
  int row;
  int width;
  uint8_t foreground;
  uint8_t background;
  FieldOptions options;
  Text initial;
  bool pasteStopped;  // the paste now arriving filled the field: its rest is dropped
};

struct KeptCursor {
  int column;
  int row;
  int firstLine;
  int lastLine;
  bool visible;
};

KeptCursor KeepCursor() {
  KeptCursor kept{};
  ReadCursor(kept.column, kept.row, kept.firstLine, kept.lastLine);
  kept.visible = CursorVisible();
  return kept;
}

void RestoreCursor(const KeptCursor& kept) {
  SetCursorPosition(kept.column, kept.row);
  SetCursorLines(kept.firstLine, kept.lastLine);
  SetCursorHidden(!kept.visible);
}

// A width of 0 runs to the end of the screen row; the end must still fit its 8 bits.
int EffectiveWidth(int optionWidth, int column) {
  const int width = optionWidth != 0 ? optionWidth : ScreenColumns - column + 1;
  return std::clamp(width, 1, MaximumFieldWidth);
}

// Start state, also on Restore: the initial text then blanks, cursor on column 1,
// overwrite mode. A longer initial text is cut to the width.
void FillBuffer(FieldState& field) {
  EditBuffer& buffer = field.buffer;
  const int length = std::min<int>(field.initial.length, field.width);
  buffer.width = static_cast<uint8_t>(field.width);
  std::memset(buffer.text, Blank, sizeof buffer.text);
  std::memcpy(buffer.text, field.initial.chars, length);
  buffer.cursor = 1;
  buffer.end = static_cast<uint8_t>(length + 1);
  buffer.attribute = static_cast<uint8_t>(field.background << 4 | (field.foreground & 0x0F));
  buffer.insertMode = 0;
}

void DrawField(const FieldState& field) {
  WriteScreen(field.column, field.row, field.buffer.text, field.width, field.foreground,
              field.background, CharsWithAttribute);
}

void ShowCursor(const FieldState& field) {
  SetCursorPosition(field.column + field.buffer.cursor - 1, field.row);
  const FieldOptions& options = field.options;
  SetCursorKind(field.buffer.insertMode ? options.insertCursor : options.overwriteCursor);
}

// The action of a key without a binding, from its character alone.
EditAction UnboundAction(uint8_t character) {
  if (character >= 0x20 && character <= 0x7E) return EditAction::TypeChar;
  if (character == ExtendedKeyLead || character == CursorBlockCharacter) return EditAction::Beep;
  return EditAction::None;
}

// The buffer's string becomes the given text followed by blanks up to the field's width.
void SetBufferText(FieldState& field, const Text& text) {
  EditBuffer& buffer = field.buffer;
  std::memset(buffer.text, Blank, field.width);
  std::memcpy(buffer.text, text.chars, text.length);
  buffer.width = text.length;
}

Text BufferText(const EditBuffer& buffer) {
  return Text(std::string_view(buffer.text, buffer.width));
}

// On acceptance: cut to the entered text, clean it up, then justify it.
void FinishAccepted(FieldState& field) {
  const uint16_t flags = field.options.flags;
  const Text entered(std::string_view(field.buffer.text, field.buffer.end - 1));
  Text text = CleanUpText(entered, flags & 0x00FF);
  const char pad = (flags & ZeroFill) != 0 ? '0' : Blank;
  if ((flags & JustifyLeft) != 0) {
    text = JustifyText(text, pad, text.length, AlignLeft);
  } else if ((flags & JustifyRight) != 0) {
    text = JustifyText(text, pad, static_cast<uint16_t>(field.width), AlignRight);
  }
  SetBufferText(field, text);
}

enum class Outcome { GoOn, Accepted, Abandoned };

// Inserting would push a character that is not blank out of the last column.
bool InsertPushesOut(const FieldState& field) {
  const EditBuffer& buffer = field.buffer;
  return buffer.insertMode != 0 && buffer.cursor < field.width && buffer.text[field.width - 1] != Blank;
}

// One key: resolved through the bindings or the rule for unbound keys, carried out by
// ApplyAction, then the actions that belong to the loop. A pasted character that reaches
// the end of the field is its paste's last: the tone sounds once, and no paste accepts.
Outcome HandleKey(FieldState& field, KeyCode key, bool pasted) {
  const uint16_t flags = field.options.flags;
  Outcome outcome = Outcome::GoOn;
  KeyBinding binding{};
  bool beepPending = false;
  if (FindBinding(key, binding) == nullptr) {
    binding.action = UnboundAction(KeyCharacter(key));
    const bool typing = binding.action == EditAction::TypeChar;
    if (typing && pasted && InsertPushesOut(field)) {
      binding.action = EditAction::None;  // it does not fit
      beepPending = (flags & BeepAtEnd) != 0;
      field.pasteStopped = true;
    } else if (typing && field.buffer.cursor == field.width) {
      beepPending = (flags & BeepAtEnd) != 0;
      if ((flags & AcceptAtEnd) != 0 && !pasted) outcome = Outcome::Accepted;
      field.pasteStopped = pasted;
    }
  }
  ApplyAction(field.buffer, binding);
  if (beepPending) {
    // The placed character is on the screen before the tone sounds.
    DrawField(field);
    SoundTone();
  }
  switch (binding.action) {
    case EditAction::Abort:
      SetBufferText(field, field.initial);
      return Outcome::Abandoned;
    case EditAction::SetColour:
      field.foreground = binding.parameter & 0x0F;
      field.background = binding.parameter >> 4;
      break;
    case EditAction::Restore:
      FillBuffer(field);
      break;
    case EditAction::Accept:
      return Outcome::Accepted;
    default:
      break;
  }
  return outcome;
}

}  // namespace

void EditField(Text initial, Text& result, FieldOptions options, uint16_t& aborted) {
  const KeptCursor kept = KeepCursor();
  FieldState field{};
  field.options = options;
  field.initial = initial;
  field.column = options.column != 0 ? options.column : kept.column;
  field.row = options.row != 0 ? options.row : kept.row;
  field.width = EffectiveWidth(options.width, field.column);
  if (options.foreground == 0 && options.background == 0) {
    const uint8_t attribute = ConsoleAttribute();
    field.foreground = attribute & 0x0F;
    field.background = attribute >> 4;
  } else {
    field.foreground = options.foreground;
    field.background = options.background;
  }
  FillBuffer(field);

  Outcome outcome = Outcome::GoOn;
  bool acted = true;
  while (outcome == Outcome::GoOn) {
    if (acted) {
      DrawField(field);
      ShowCursor(field);
    }
    uint8_t character = 0;
    uint8_t scan = 0;
    bool pasted = false;
    ReadFieldKey(options.keyHook, field.buffer, character, scan, pasted);
    if (!pasted) field.pasteStopped = false;
    // What does not fit is dropped, the rest of the paste that has already come at once.
    acted = !(pasted && field.pasteStopped);
    if (!acted) {
      if (options.keyHook == nullptr) DropPastedKeys();
      continue;
    }
    outcome = HandleKey(field, MakeKey(scan, character), pasted);
  }

  const bool accepted = outcome == Outcome::Accepted;
  if (accepted) FinishAccepted(field);
  DrawField(field);
  result = BufferText(field.buffer);
  aborted = accepted ? 0 : 1;
  RestoreCursor(kept);
}
