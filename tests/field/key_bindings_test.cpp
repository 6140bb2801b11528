// The key binding list: the 24 defaults, misses, precedence at the head, heap refusal.
#include <gtest/gtest.h>

#include "field/key_bindings.h"
#include "platform/emulated_pc/heap.h"
#include "tests/support/program_state.h"
#include "tests/support/test_backend.h"

namespace {

// The order of the rows in the table below counts as well as their content:
// ListHoldsTheDefaultsInReverseOrder walks it backwards, so a new row belongs where the list
// builder pushes that key.
struct BoundKey {
  KeyCode key;
  EditAction action;
};

// Written from the key list the field editor is documented with, not from the code.
const BoundKey BoundKeys[] = {
    {0x011B, EditAction::Abort},        {0x4B00, EditAction::Left},
    {0x4BE0, EditAction::Left},         {0x4D00, EditAction::Right},
    {0x4DE0, EditAction::Right},        {0x4700, EditAction::Home},
    {0x47E0, EditAction::Home},         {0x4F00, EditAction::End},
    {0x4FE0, EditAction::End},          {0x5300, EditAction::DeleteChar},
    {0x53E0, EditAction::DeleteChar},   {0x0E08, EditAction::Backspace},
    {0x2308, EditAction::Backspace},    {0x7700, EditAction::ClearField},
    {0x77E0, EditAction::ClearField},   {0x7400, EditAction::ClearToEnd},
    {0x74E0, EditAction::ClearToEnd},   {0x1200, EditAction::InsertOn},
    {0x1300, EditAction::InsertOff},    {0x5200, EditAction::ToggleInsert},
    {0x52E0, EditAction::ToggleInsert}, {0x2D00, EditAction::Restore},
    {0x1C0D, EditAction::Accept},       {0xE00D, EditAction::Accept},
};

// Keys that must stay unbound: a letter, Ctrl+End, character 0x08 under other scan codes,
// a character without scan code, the low and high byte of a bound key swapped.
const KeyCode UnboundKeys[] = {0x1E41, 0x7500, 0x75E0, 0x3008, 0x0008, 0x0E00, 0x001B,
                               0x1B01, 0x0D1C, 0x0000, 0xFFFF, 0x3B00, 0x48E0};

class KeyBindings : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    BuildBindingList();
  }
};

TEST_F(KeyBindings, EveryDefaultKeyGivesItsAction) {
  // Ties the table to the real count at compile time; the reverse-order test relies on it too,
  // since it indexes the table with DefaultBindingCount.
  static_assert(sizeof BoundKeys / sizeof BoundKeys[0] == DefaultBindingCount);
  for (const BoundKey& bound : BoundKeys) {
    // Beep, 99 and key 0 occur in no expected result, so a field that FindBinding leaves unwritten
    // shows up as a mismatch.
    KeyBinding binding{EditAction::Beep, 99, 0};
    const BindingNode* node = FindBinding(bound.key, binding);
    ASSERT_NE(node, nullptr) << std::hex << bound.key;
    EXPECT_EQ(binding.action, bound.action) << std::hex << bound.key;
    EXPECT_EQ(binding.parameter, 0) << std::hex << bound.key;
    EXPECT_EQ(binding.key, bound.key);
    EXPECT_EQ(node->binding.key, bound.key);
  }
}

// A miss returns null and still fills the caller's binding: action None, parameter 0 and the key
// asked for. All three start with other values here, so each must have been written.
TEST_F(KeyBindings, UnboundKeysMissWithTheirKeyCode) {
  for (KeyCode key : UnboundKeys) {
    KeyBinding binding{EditAction::Accept, 42, 0x1234};
    EXPECT_EQ(FindBinding(key, binding), nullptr) << std::hex << key;
    EXPECT_EQ(binding.action, EditAction::None) << std::hex << key;
    EXPECT_EQ(binding.parameter, 0);
    EXPECT_EQ(binding.key, key);
  }
}

TEST_F(KeyBindings, ListHoldsTheDefaultsInReverseOrder) {
  int count = 0;
  for (const BindingNode* node = FieldBindings.head; node != nullptr; node = node->next) {
    // Stops before the index below turns negative: with 24 defaults, a 25th node would read
    // BoundKeys[-1].
    ASSERT_LT(count, DefaultBindingCount);
    // The newest binding is at the head, so node 0 is compared with the last row, 0xE00D, and node
    // 23 with the first, 0x011B.
    const BoundKey& expected = BoundKeys[DefaultBindingCount - 1 - count];
    EXPECT_EQ(node->binding.key, expected.key) << "node " << count;
    EXPECT_EQ(node->binding.action, expected.action) << "node " << count;
    ++count;
  }
  EXPECT_EQ(count, DefaultBindingCount);
}

TEST_F(KeyBindings, BuildingAgainStartsFromAnEmptyList) {
  // SetUp has built the list once already. A build that added to it would give 48 nodes.
  BuildBindingList();
  int count = 0;
  for (const BindingNode* node = FieldBindings.head; node != nullptr; node = node->next) ++count;
  EXPECT_EQ(count, DefaultBindingCount);
}

// 0x011B is Abort by default. After both pushes the head is 0x1E41 and the node behind it is the
// new 0x011B, so the search must stop at the second node, before it gets to the default one.
TEST_F(KeyBindings, ABindingAtTheHeadHidesTheOneBehind) {
  PushBinding(KeyBinding{EditAction::Accept, 0, 0x011B});
  PushBinding(KeyBinding{EditAction::SetColour, 0x1E, 0x1E41});
  KeyBinding binding{};
  const BindingNode* node = FindBinding(0x011B, binding);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(binding.action, EditAction::Accept);
  EXPECT_EQ(node, FieldBindings.head->next);
  ASSERT_NE(FindBinding(0x1E41, binding), nullptr);
  EXPECT_EQ(binding.action, EditAction::SetColour);
  EXPECT_EQ(binding.parameter, 0x1E);
}

// The list as the program has it before start-up builds it.
TEST(KeyBindingsBeforeBuilding, EveryKeyIsUnbound) {
  ResetProgramState();
  // Saved here and put back at the end because FieldBindings is a global that other tests share. A
  // failing EXPECT does not leave the test, so the restore still runs.
  const BindingList built = FieldBindings;
  FieldBindings.head = nullptr;
  for (const BoundKey& bound : BoundKeys) {
    KeyBinding binding{EditAction::Accept, 1, 0};
    EXPECT_EQ(FindBinding(bound.key, binding), nullptr);
    EXPECT_EQ(binding.action, EditAction::None);
    EXPECT_EQ(binding.key, bound.key);
  }
  FieldBindings = built;
}

int BlocksGranted = 0;

void BuildWithRefusingHeap() {
  RefuseHeapAfter(BlocksGranted);
  BuildBindingList();
}

// Each default needs one heap block, so 23 granted blocks fail on the last binding and 24 are just
// enough. For the full grant, -1 is RunUntilExit's answer when the function returned instead of
// ending the program.
TEST(KeyBindingsHeap, RefusalEndsTheProgramWithHeapOverflow) {
  for (int granted : {0, 1, 12, DefaultBindingCount - 1}) {
    ResetProgramState();
    BlocksGranted = granted;
    EXPECT_EQ(RunUntilExit(BuildWithRefusingHeap), HeapOverflowExitCode) << granted << " blocks";
  }
  ResetProgramState();
  BlocksGranted = DefaultBindingCount;
  EXPECT_EQ(RunUntilExit(BuildWithRefusingHeap), -1);
  KeyBinding binding{};
  EXPECT_NE(FindBinding(0x011B, binding), nullptr);
}

}  // namespace
