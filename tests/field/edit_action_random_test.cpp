// Long random runs of actions on random widths keep the buffer's invariants after every step.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "field/edit_buffer.h"
#include "tests/field/edit_buffer_fixture.h"
#include "tests/support/program_state.h"
#include "tests/support/test_backend.h"

namespace {

// The invariant that fails, or empty when all hold.
std::string BrokenInvariant(const EditBuffer& buffer, int width) {
  if (buffer.width != width) return "width changed";
  if (buffer.cursor < 1 || buffer.cursor > width) return "cursor outside the field";
  if (buffer.end < 1 || buffer.end > width + 1) return "end outside 1 .. width + 1";
  for (int position = buffer.end; position <= width; ++position) {
    if (buffer.text[position - 1] != ' ') return "no blank at " + std::to_string(position);
  }
  for (int position = width + 1; position <= 255; ++position) {
    if (buffer.text[position - 1] != BeyondWidth) return "touched " + std::to_string(position);
  }
  if (buffer.insertMode > 1) return "insert mode not 0 or 1";
  return {};
}

// A valid start: some text, blanks after it, the cursor anywhere in the field.
EditBuffer RandomStart(std::mt19937& random, int width) {
  const int length = std::uniform_int_distribution<int>(0, width)(random);
  std::string content;
  for (int i = 0; i < length; ++i) content += static_cast<char>(std::uniform_int_distribution<int>('!', '~')(random));
  const int cursor = std::uniform_int_distribution<int>(1, width)(random);
  return MakeBuffer(width, content, length + 1, cursor, random() % 2 == 0);
}

KeyBinding RandomStep(std::mt19937& random) {
  // Half the steps type a character (blanks too), the rest are any action code at all.
  if (random() % 2 == 0) return Type(static_cast<char>(std::uniform_int_distribution<int>(' ', '~')(random)));
  const int code = random() % 4 == 0 ? std::uniform_int_distribution<int>(0, 255)(random)
                                     : std::uniform_int_distribution<int>(0, 17)(random);
  return KeyBinding{static_cast<EditAction>(code), static_cast<uint8_t>(random()), static_cast<KeyCode>(random())};
}

TEST(ApplyActionRandom, InvariantsHoldAfterEveryStep) {
  ResetProgramState();
  std::mt19937 random(20261222);
  for (int run = 0; run < 300; ++run) {
    const int width = run < 4 ? (run % 2 == 0 ? 1 : MaximumFieldWidth)
                              : std::uniform_int_distribution<int>(1, MaximumFieldWidth)(random);
    EditBuffer buffer = RandomStart(random, width);
    ASSERT_EQ(BrokenInvariant(buffer, width), "");
    for (int step = 0; step < 2000; ++step) {
      const EditBuffer before = buffer;
      const KeyBinding action = RandomStep(random);
      ApplyAction(buffer, action);
      const std::string broken = BrokenInvariant(buffer, width);
      ASSERT_EQ(broken, "") << "run " << run << " step " << step << " action "
                            << int(action.action) << " key " << action.key << "\nbefore " << before
                            << "\nafter " << buffer;
    }
  }
}

}  // namespace
