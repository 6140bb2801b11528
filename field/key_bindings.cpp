#include "field/key_bindings.h"

#include <new>

#include "platform/emulated_pc/heap.h"
#include "platform/emulated_pc/key_codes.h"

BindingList FieldBindings = {nullptr};

// Cursor-block keys are bound in both forms: character 0x00 and, through the enhanced
// service, character 0xE0; keypad Enter arrives with scan code 0xE0.
const KeyBinding DefaultBindings[DefaultBindingCount] = {
    {EditAction::Abort, 0, KeyEsc},
    {EditAction::Left, 0, KeypadForm(KeyLeft)},
    {EditAction::Left, 0, KeyLeft},
    {EditAction::Right, 0, KeypadForm(KeyRight)},
    {EditAction::Right, 0, KeyRight},
    {EditAction::Home, 0, KeypadForm(KeyHome)},
    {EditAction::Home, 0, KeyHome},
    {EditAction::End, 0, KeypadForm(KeyEnd)},
    {EditAction::End, 0, KeyEnd},
    {EditAction::DeleteChar, 0, KeypadForm(KeyDelete)},
    {EditAction::DeleteChar, 0, KeyDelete},
    {EditAction::Backspace, 0, KeyBackspace},
    {EditAction::Backspace, 0, KeyCtrlH},
    {EditAction::ClearField, 0, KeypadForm(KeyCtrlHome)},
    {EditAction::ClearField, 0, KeyCtrlHome},
    {EditAction::ClearToEnd, 0, KeypadForm(KeyCtrlRight)},  // Ctrl+Right, not Ctrl+End
    {EditAction::ClearToEnd, 0, KeyCtrlRight},
    {EditAction::InsertOn, 0, KeyAltE},
    {EditAction::InsertOff, 0, KeyAltR},
    {EditAction::ToggleInsert, 0, KeypadForm(KeyInsert)},
    {EditAction::ToggleInsert, 0, KeyInsert},
    {EditAction::Restore, 0, KeyAltX},
    {EditAction::Accept, 0, KeyEnter},
    {EditAction::Accept, 0, KeyKeypadEnter},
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

void ResetBindingList() { FieldBindings.head = nullptr; }
