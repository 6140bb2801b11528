#include "platform/emulated_pc/heap.h"

#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/console_state.h"

namespace {

constexpr std::size_t BlockAlignment = 16;
constexpr std::size_t ArenaSize = 4096;

// The arena, how much of it is given out, and how many more blocks a test lets it give (-1: any).
struct Heap {
  alignas(BlockAlignment) unsigned char arena[ArenaSize];
  std::size_t used = 0;
  int blocksBeforeRefusal = -1;
};
Heap heap;

[[noreturn]] void HeapOverflow() {
  // The runtime's own message: it appears whatever I/O status the program left pending.
  WriteConsoleRaw("Runtime error 203: heap overflow");
  EndProgram(HeapOverflowExitCode);
}

}  // namespace

void* HeapAllocate(std::size_t size) {
  const std::size_t rounded = (size + BlockAlignment - 1) / BlockAlignment * BlockAlignment;
  const std::size_t blockSize = rounded == 0 ? BlockAlignment : rounded;
  if (heap.blocksBeforeRefusal == 0 || blockSize > ArenaSize - heap.used) HeapOverflow();
  if (heap.blocksBeforeRefusal > 0) --heap.blocksBeforeRefusal;
  void* block = heap.arena + heap.used;
  heap.used += blockSize;
  return block;
}

void RefuseHeapAfter(int blocks) { heap.blocksBeforeRefusal = blocks < 0 ? -1 : blocks; }

void ResetHeap() {
  heap.used = 0;
  heap.blocksBeforeRefusal = -1;
}
