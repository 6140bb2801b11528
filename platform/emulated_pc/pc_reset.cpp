#include "platform/emulated_pc/pc_reset.h"

#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/heap.h"
#include "platform/emulated_pc/keyboard.h"
#include "platform/emulated_pc/screen.h"

void ResetEmulatedPc() {
  ResetScreen();
  ResetConsole();  // after the screen: it takes the colours found under the cursor
  ResetKeyboard();
  ResetHeap();
}
