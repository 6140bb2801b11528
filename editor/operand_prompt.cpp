#include "editor/operand_prompt.h"

#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/key_codes.h"
#include "platform/text/text.h"
#include "table/table_store.h"

namespace {

constexpr uint8_t InsScan = KeyScan(KeyInsert);
constexpr uint8_t DelScan = KeyScan(KeyDelete);
constexpr char Esc = KeyCharacter(KeyEsc);
constexpr char Enter = KeyCharacter(KeyEnter);
constexpr OperandKind KeepOperandKind = -1;

struct OperandChoice {
  char key;
  OperandKind operandKind;  // KeepOperandKind: the stored operand kind stays
  bool goOn;
};

constexpr OperandChoice Choices[] = {
    {Esc, KeepOperandKind, false}, {Enter, KeepOperandKind, true}, {'N', 0, false},
    {'B', 1, true},                {'D', 2, true},                 {'W', 3, true},
    {'I', 4, true},                {'S', 5, true},                 {'R', 6, true},
    {'+', 7, true},                {'-', 8, true},
};

// An extended key counts only as Ins (Enter) or Del (N); anything else is no key of the set.
uint8_t ReadPromptKey() {
  const auto character = static_cast<uint8_t>(AsciiUpper(static_cast<char>(ReadKey())));
  if (character != ExtendedKeyLead) return character;
  const uint8_t scan = ReadKey();
  if (scan == InsScan) return Enter;
  if (scan == DelScan) return 'N';
  return 0;
}

bool InKeySet(uint8_t character) {
  return character != 0 && OperandKeySet.find(static_cast<char>(character)) != std::string_view::npos;
}

}  // namespace

bool AskOperandKind(uint8_t& operands, bool first) {
  OperandKind operandKind = first ? operands >> 4 : operands & 0x0F;
  uint8_t character = 0;
  do {
    character = ReadPromptKey();
  } while (!InKeySet(character));
  bool goOn = false;
  for (const OperandChoice& choice : Choices) {
    if (static_cast<uint8_t>(choice.key) != character) continue;
    if (choice.operandKind != KeepOperandKind) operandKind = choice.operandKind;
    goOn = choice.goOn;
  }
  operands = static_cast<uint8_t>(first ? operandKind << 4 | (operands & 0x0F)
                                        : (operands & 0xF0) | operandKind);
  return goOn;
}
