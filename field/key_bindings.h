#pragma once
// The field editor's key bindings: a list built once at start-up from 24 defaults, searched
// for every key.
#include <cstdint>

#include "field/edit_buffer.h"
#include "platform/emulated_pc/keyboard.h"

struct KeyBinding {
  EditAction action;
  uint8_t parameter;  // only SetColour uses it: a colour attribute
  KeyCode key;        // scan code * 256 + character code
};
static_assert(sizeof(KeyBinding) == 4);

struct BindingNode {
  KeyBinding binding;
  BindingNode* next;
};

struct BindingList {
  BindingNode* head;
};

// The program's one list; empty until BuildBindingList runs.
extern BindingList FieldBindings;

constexpr int DefaultBindingCount = 24;
extern const KeyBinding DefaultBindings[DefaultBindingCount];

// Empties the list and puts each default binding at its head in turn, every node from the
// heap (the program ends with the heap overflow error when the heap refuses).
void BuildBindingList();
// The list empty again, as before start-up (its nodes stay in the heap, as they always do).
void ResetBindingList();
// Puts one binding at the head of the list, ahead of every other for its key.
void PushBinding(KeyBinding binding);
// The node that answers to the key, or null; binding receives its copy, or for a miss
// action None, parameter 0 and the key.
BindingNode* FindBinding(KeyCode key, KeyBinding& binding);
