/*
 * Drives the key queue from two sources: PushKey makes a key available at once, while the script
 * delivers its keys through waits. PresentCount tells whether a call showed the screen, and
 * ScriptRemaining tells what the script still holds. A pasted mark travels with each key, so that
 * a paste can be dropped without losing typed keys.
 */
#include <gtest/gtest.h>

#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/keyboard.h"
#include "platform_fixture.h"

namespace {

using KeyboardTest = PlatformTest;

TEST_F(KeyboardTest, KeyWaitingPeeksWithoutTakingOrWaiting) {
  KeyCode key = 0;
  ScriptText("a");
  EXPECT_FALSE(KeyWaiting(key));  // scripted keys arrive only while the program waits
  EXPECT_EQ(ScriptRemaining(), 1);
  PushKey(KeyUp);
  EXPECT_TRUE(KeyWaiting(key));
  EXPECT_EQ(key, KeyUp);
  EXPECT_TRUE(KeyWaiting(key));
  // The queued key satisfies the take, so there is no wait and the scripted 'a' stays where it is.
  EXPECT_EQ(TakeKey(), KeyUp);
  EXPECT_EQ(ScriptRemaining(), 1);
}

TEST_F(KeyboardTest, TakeKeyWaitsThroughIdleCyclesAfterShowingTheScreen) {
  ScriptIdle(3);
  ScriptKeys({KeyF1, KeyEsc});
  EXPECT_EQ(TakeKey(), KeyF1);
  // One showing covers the whole wait; the three idle cycles add none.
  EXPECT_EQ(PresentCount(), 1);
  EXPECT_EQ(ScriptRemaining(), 1);
  EXPECT_EQ(TakeKey(), KeyEsc);
}

TEST_F(KeyboardTest, TakeKeyTakesAQueuedKeyInOrderWithoutShowing) {
  PushKey(KeyHome);
  PushKey(KeyEnd);
  EXPECT_EQ(TakeKey(), KeyHome);
  EXPECT_EQ(TakeKey(), KeyEnd);
  EXPECT_EQ(PresentCount(), 0);
}

TEST_F(KeyboardTest, TakeKeyGives0WhenABreakEndsTheWait) {
  ScriptIdle();
  ScriptBreak();
  // The wait gives 0 instead of ending the program, and the break stays pending for the caller to
  // act on.
  EXPECT_EQ(TakeKey(), 0);
  EXPECT_TRUE(BreakPending());
}

TEST_F(KeyboardTest, WaitForKeyShowsAndWaitsOneCycle) {
  ScriptIdle();
  ScriptText("b");
  // This call spends the idle cycle and returns without a key; the next one brings in the 'b'.
  WaitForKey(5);
  KeyCode key = 0;
  EXPECT_FALSE(KeyWaiting(key));
  EXPECT_EQ(PresentCount(), 1);
  WaitForKey(5);
  EXPECT_TRUE(KeyWaiting(key));
  EXPECT_EQ(key, KeyOfCharacter('b'));
  WaitForKey(5);  // a key is waiting: no wait, nothing consumed
  // The last call adds a showing even though it does not wait.
  EXPECT_EQ(PresentCount(), 3);
  EXPECT_EQ(ScriptRemaining(), 0);
}

TEST_F(KeyboardTest, ClearKeyQueueEmptiesIt) {
  PushKey(KeyTab);
  ClearKeyQueue();
  KeyCode key = 0;
  EXPECT_FALSE(KeyWaiting(key));
}

}  // namespace

namespace {

TEST_F(KeyboardTest, EachKeyKeepsItsPastedMarkInOrder) {
  PushKey(KeyHome);
  PushKey(KeyOfCharacter('p'), true);
  PushKey(KeyEnd, false);
  const QueuedKey first = TakeQueuedKey();
  EXPECT_EQ(first.key, KeyHome);
  EXPECT_FALSE(first.pasted);
  KeyCode waiting = 0;
  ASSERT_TRUE(KeyWaiting(waiting));
  EXPECT_EQ(waiting, KeyOfCharacter('p'));
  const QueuedKey second = TakeQueuedKey();
  EXPECT_EQ(second.key, KeyOfCharacter('p'));
  EXPECT_TRUE(second.pasted);
  EXPECT_EQ(TakeKey(), KeyEnd);
}

// Dropping a paste takes the pasted keys at the head only, up to the first typed key.
TEST_F(KeyboardTest, DropPastedKeysStopsAtATypedKey) {
  PushKey(KeyOfCharacter('a'), true);
  PushKey(KeyOfCharacter('b'), true);
  PushKey(KeyEnter);
  PushKey(KeyOfCharacter('c'), true);
  // This removes 'a' and 'b'. The pasted 'c' is shielded by the Enter until that is taken, and
  // then the second drop removes it.
  DropPastedKeys();
  EXPECT_EQ(TakeKey(), KeyEnter);
  DropPastedKeys();
  KeyCode waiting = 0;
  EXPECT_FALSE(KeyWaiting(waiting));
  DropPastedKeys();  // an empty queue stays empty
  EXPECT_FALSE(KeyWaiting(waiting));
}

}  // namespace
