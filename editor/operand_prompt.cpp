#include "editor/operand_prompt.h"

#include "platform/emulated_pc/console.h"

namespace {

constexpr uint8_t InsScan = 0x52;
constexpr uint8_t DelScan = 0x53;
constexpr int KeepKind = -1;

struct OperandChoice {
  char key;
  int kind;  // KeepKind: the stored kind stays
  bool goOn;
};

constexpr OperandChoice Choices[] = {
    {'\x1b', KeepKind, false}, {'\r', KeepKind, true}, {'N', 0, false},
    {'B', 1, true},            {'D', 2, true},         {'W', 3, true},
    {'I', 4, true},            {'S', 5, true},         {'R', 6, true},
    {'+', 7, true},            {'-', 8, true},
};

uint8_t FoldToUpper(uint8_t character) {
  return character >= 'a' && character <= 'z' ? character - ('a' - 'A') : character;
}

// An extended key counts only as Ins (Enter) or Del (N); anything else is no key of the set.
uint8_t ReadPromptKey() {
  const uint8_t character = FoldToUpper(ReadKey());
  if (character != 0) return character;
  const uint8_t scan = ReadKey();
  if (scan == InsScan) return '\r';
  if (scan == DelScan) return 'N';
  return 0;
}

bool InKeySet(uint8_t character) {
  return character != 0 && OperandKeySet.find(static_cast<char>(character)) != std::string_view::npos;
}

}  // namespace

bool AskOperandKind(uint8_t& operands, bool first) {
  int kind = first ? operands >> 4 : operands & 0x0F;
  uint8_t character = 0;
  do {
    character = ReadPromptKey();
  } while (!InKeySet(character));
  bool goOn = false;
  for (const OperandChoice& choice : Choices) {
    if (static_cast<uint8_t>(choice.key) != character) continue;
    if (choice.kind != KeepKind) kind = choice.kind;
    goOn = choice.goOn;
  }
  operands = static_cast<uint8_t>(first ? kind << 4 | (operands & 0x0F)
                                        : (operands & 0xF0) | kind);
  return goOn;
}
