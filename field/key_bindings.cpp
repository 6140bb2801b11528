#include "field/key_bindings.h"

#include <new>

#include "platform/emulated_pc/heap.h"

BindingList FieldBindings = {nullptr};

// Cursor-block keys are bound in both forms: character 0x00 and, through the enhanced
// service, character 0xE0; keypad Enter arrives with scan code 0xE0.
const KeyBinding DefaultBindings[DefaultBindingCount] = {
    {EditAction::Abort, 0, 0x011B},         // Esc
    {EditAction::Left, 0, 0x4B00},          // Left arrow
    {EditAction::Left, 0, 0x4BE0},
    {EditAction::Right, 0, 0x4D00},         // Right arrow
    {EditAction::Right, 0, 0x4DE0},
    {EditAction::Home, 0, 0x4700},          // Home
    {EditAction::Home, 0, 0x47E0},
    {EditAction::End, 0, 0x4F00},           // End
    {EditAction::End, 0, 0x4FE0},
    {EditAction::DeleteChar, 0, 0x5300},    // Del
    {EditAction::DeleteChar, 0, 0x53E0},
    {EditAction::Backspace, 0, 0x0E08},     // Backspace
    {EditAction::Backspace, 0, 0x2308},     // Ctrl+H
    {EditAction::ClearField, 0, 0x7700},    // Ctrl+Home
    {EditAction::ClearField, 0, 0x77E0},
    {EditAction::ClearToEnd, 0, 0x7400},    // Ctrl+Right arrow (not Ctrl+End)
    {EditAction::ClearToEnd, 0, 0x74E0},
    {EditAction::InsertOn, 0, 0x1200},      // Alt+E
    {EditAction::InsertOff, 0, 0x1300},     // Alt+R
    {EditAction::ToggleInsert, 0, 0x5200},  // Ins
    {EditAction::ToggleInsert, 0, 0x52E0},
    {EditAction::Restore, 0, 0x2D00},       // Alt+X
    {EditAction::Accept, 0, 0x1C0D},        // Enter
    {EditAction::Accept, 0, 0xE00D},        // keypad Enter
};

void PushBinding(KeyBinding binding) {
  // The heap ends the program itself when it cannot supply the node.
  void* memory = HeapAllocate(sizeof(BindingNode));
  FieldBindings.head = new (memory) BindingNode{binding, FieldBindings.head};
}

void BuildBindingList() {
  // Nodes are never given back: the old ones simply stay behind.
  FieldBindings.head = nullptr;
  for (const KeyBinding& binding : DefaultBindings) PushBinding(binding);
}

BindingNode* FindBinding(KeyCode key, KeyBinding& binding) {
  for (BindingNode* node = FieldBindings.head; node != nullptr; node = node->next) {
    if (node->binding.key == key) {
      binding = node->binding;
      return node;
    }
  }
  binding = KeyBinding{EditAction::None, 0, key};
  return nullptr;
}
