/*
 * Asks for one operand kind with a single key and stores the answer in one half of the operand
 * byte. Keys are read and folded until one is in OperandKeySet, then its row in Choices decides
 * what is stored and whether the next question follows. The set and the table must agree: a key
 * without a row would end the prompt with the old kind kept.
 */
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
struct OperandChoice {
  char key;
  bool keeps;               // the stored operand kind stays
  OperandKind operandKind;  // else the one chosen
  bool goOn;
};

// Esc and Enter both keep the stored kind and differ only in going on.
constexpr OperandChoice Choices[] = {
    {Esc, true, NoOperand, false},         {Enter, true, NoOperand, true},        {'N', false, NoOperand, false},
    {'B', false, OperandKinds[1], true},   {'D', false, OperandKinds[2], true},   {'W', false, OperandKinds[3], true},
    {'I', false, OperandKinds[4], true},   {'S', false, OperandKinds[5], true},   {'R', false, OperandKinds[6], true},
    {'+', false, OperandKinds[7], true},   {'-', false, OperandKinds[8], true},
};

// An extended key counts only as Ins (Enter) or Del (N); anything else is no key of the set.
uint8_t ReadPromptKey() {
  const auto character = static_cast<uint8_t>(AsciiUpper(static_cast<char>(ReadKey())));
  if (character != ExtendedKeyLead) return character;
  // Read even when the key does not count, or the next round would take the scan code for a typed
  // character.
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
  OperandKind operandKind = first ? FirstOperandKind(operands) : SecondOperandKind(operands);
  uint8_t character = 0;
  do {
    character = ReadPromptKey();
  } while (!InKeySet(character));
  bool goOn = false;
  for (const OperandChoice& choice : Choices) {
    if (static_cast<uint8_t>(choice.key) != character) continue;
    if (!choice.keeps) operandKind = choice.operandKind;
    goOn = choice.goOn;
  }
  // The other kind is read back from operands and kept: with first true, a new kind of value 3
  // turns 12h into 32h.
  operands = first ? OperandByteOf(operandKind, SecondOperandKind(operands))
                   : OperandByteOf(FirstOperandKind(operands), operandKind);
  return goOn;
}
