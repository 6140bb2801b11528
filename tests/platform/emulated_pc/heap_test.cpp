/*
 * Exercises HeapAllocate through direct calls for block layout and through RunUntilExit for
 * refusals, where a failed allocation ends the program with an exit code. RefuseHeapAfter sets how
 * many allocations still succeed, so that a refusal can be staged without filling the heap.
 * ResetProgramState lifts such a refusal.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/heap.h"
#include "platform_fixture.h"

namespace {

using HeapTest = PlatformTest;

constexpr const char* OverflowMessage = "Runtime error 203: heap overflow";

TEST_F(HeapTest, BlocksAreAlignedAndDoNotOverlap) {
  // Size 0 must also give an aligned, non-null block. After the 17-byte block the next one starts
  // at least 32 bytes on, the first multiple of 16 that clears it.
  const std::size_t sizes[] = {1, 16, 17, 0, 40, 16};
  unsigned char* previous = nullptr;
  std::size_t previousSize = 0;
  for (std::size_t size : sizes) {
    auto* block = static_cast<unsigned char*>(HeapAllocate(size));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u) << size;
    if (previous != nullptr) {
      EXPECT_GE(block, previous + previousSize) << size;
    }
    std::memset(block, 0xAB, size);
    previous = block;
    previousSize = size;
  }
}

TEST_F(HeapTest, TheStartUpBindingsFit) {
  for (int block = 0; block < 24; ++block) ASSERT_NE(HeapAllocate(16), nullptr);
}

TEST_F(HeapTest, RefusalEndsWith203AndTheRuntimeMessage) {
  // Two allocations succeed and the third is refused. The ">" written in between shows that the
  // message continues at the cursor instead of starting a new line.
  RefuseHeapAfter(2);
  EXPECT_EQ(RunUntilExit([] {
              HeapAllocate(16);
              HeapAllocate(16);
              WriteText(">");
              HeapAllocate(16);
            }),
            HeapOverflowExitCode);
  EXPECT_EQ(TrimmedRow(1), std::string(">") + OverflowMessage);
  EXPECT_EQ(PlainOutput(), std::string(">") + OverflowMessage);
}

TEST_F(HeapTest, RefusingAtOnceAndNeverRefusing) {
  RefuseHeapAfter(0);
  EXPECT_EQ(RunUntilExit([] { HeapAllocate(1); }), HeapOverflowExitCode);
  ResetProgramState();
  // A negative count sets no limit, and RunUntilExit gives -1 when the body returns without ending
  // the program.
  RefuseHeapAfter(-1);
  EXPECT_EQ(RunUntilExit([] {
              for (int block = 0; block < 100; ++block) HeapAllocate(16);
            }),
            -1);
}

TEST_F(HeapTest, TheMessageAppearsEvenWithAStatusPending) {
  FailIo(5);
  RefuseHeapAfter(0);
  EXPECT_EQ(RunUntilExit([] { HeapAllocate(16); }), HeapOverflowExitCode);
  EXPECT_EQ(TrimmedRow(1), OverflowMessage);
}

TEST_F(HeapTest, ABlockLargerThanTheHeapIsRefused) {
  EXPECT_EQ(RunUntilExit([] { HeapAllocate(std::size_t{1} << 30); }), HeapOverflowExitCode);
}

TEST_F(HeapTest, InstallingTheTestBackendEmptiesTheHeap) {
  RefuseHeapAfter(0);
  ResetProgramState();
  EXPECT_EQ(RunUntilExit([] { HeapAllocate(16); }), -1);
}

}  // namespace
