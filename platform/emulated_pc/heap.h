#pragma once
// The heap: blocks that live until the program ends. When the heap cannot supply a block
// the program ends with the runtime's heap overflow error, exit code 203.
#include <cstddef>

constexpr int HeapOverflowExitCode = 203;

void* HeapAllocate(std::size_t size);
// Tests: the heap supplies this many more blocks and then refuses (negative: never refuses).
void RefuseHeapAfter(int blocks);
// Tests: an empty heap that never refuses.
void ResetHeap();
