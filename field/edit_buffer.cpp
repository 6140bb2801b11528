/*
 * Carries out single editing actions on a fixed-width field padded with blanks. ApplyAction
 * selects the action of a key binding, and the helpers shift characters while keeping cursor in 1
 * .. width and end in 1 .. width + 1. They rely on those ranges holding on entry, because the
 * memory moves do not check them.
 */
#include "field/edit_buffer.h"

#include <cstring>

#include "field/key_bindings.h"
#include "platform/emulated_pc/console.h"

namespace {

constexpr char Blank = ' ';

// Positions are 1-based; text[position - 1] holds a position.
char* Position(EditBuffer& buffer, int position) { return &buffer.text[position - 1]; }

void Blanks(EditBuffer& buffer, int first, int last) {
  if (last >= first) std::memset(Position(buffer, first), Blank, last - first + 1);
}

void TypeChar(EditBuffer& buffer, char character) {
  const int width = buffer.width;
  int cursor = buffer.cursor;
  int end = buffer.end;
  const bool inserting = buffer.insertMode != 0;
  // Positions cursor .. width - 1 move to cursor + 1 .. width; the one on width is lost.
  if (inserting) std::memmove(Position(buffer, cursor + 1), Position(buffer, cursor), width - cursor);
  *Position(buffer, cursor) = character;
  if (cursor == width) end = width + 1;
  if (cursor < width) ++cursor;
  // A character typed at or past the end pulls end along, taking in any gap; one inserted before
  // it lengthens the text by one. With width 5, "ab" and cursor 2, inserting x gives "axb", cursor
  // 3 and end 4.
  if (cursor > end) {
    end = cursor;
  } else if (inserting && end <= width) {
    ++end;
  }
  buffer.cursor = static_cast<uint8_t>(cursor);
  buffer.end = static_cast<uint8_t>(end);
}

void DeleteChar(EditBuffer& buffer) {
  const int width = buffer.width;
  const int cursor = buffer.cursor;
  if (cursor < width) {
    std::memmove(Position(buffer, cursor), Position(buffer, cursor + 1), width - cursor);
    // At or past the end no entered character is removed, so end stays; in an empty field it would
    // otherwise fall to 0.
    if (cursor < buffer.end) --buffer.end;
  }
  // Also on the last column, where a full field stays full with a blank at its end.
  *Position(buffer, width) = Blank;
}

}  // namespace

void ApplyAction(EditBuffer& buffer, KeyBinding binding) {
  switch (binding.action) {
    case EditAction::Beep:
      SoundTone();
      break;
    case EditAction::SetColour:
      buffer.attribute = binding.parameter;
      break;
    case EditAction::TypeChar:
      TypeChar(buffer, static_cast<char>(binding.key & 0xFF));
      break;
    case EditAction::Left:
      if (buffer.cursor > 1) --buffer.cursor;
      break;
    case EditAction::Right:
      if (buffer.cursor < buffer.width) ++buffer.cursor;
      break;
    case EditAction::Home:
      buffer.cursor = 1;
      break;
    case EditAction::End:
      // A full field has end at width + 1, which is no cursor position.
      buffer.cursor = buffer.end <= buffer.width ? buffer.end : buffer.width;
      break;
    case EditAction::DeleteChar:
      DeleteChar(buffer);
      break;
    case EditAction::Backspace:
      // On column 1 the cursor cannot step back, and the character under it is deleted.
      if (buffer.cursor > 1) --buffer.cursor;
      DeleteChar(buffer);
      break;
    case EditAction::ClearField:
      Blanks(buffer, 1, buffer.width);
      buffer.cursor = 1;
      buffer.end = 1;
      break;
    case EditAction::ClearToEnd:
      Blanks(buffer, buffer.cursor, buffer.width);
      // With the cursor past the end, end stays, since clearing must not lengthen the text.
      if (buffer.cursor < buffer.end) buffer.end = buffer.cursor;
      break;
    case EditAction::InsertOn:
      buffer.insertMode = 1;
      break;
    case EditAction::InsertOff:
      buffer.insertMode = 0;
      break;
    case EditAction::ToggleInsert:
      buffer.insertMode = buffer.insertMode ? 0 : 1;
      break;
    default:
      // None, Abort, Restore, Accept belong to the loop; 18-255 are no action.
      break;
  }
}
