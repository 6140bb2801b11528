#pragma once
// Start-up, the main menu and shutdown. Never returns.
[[noreturn]] void RunProgram();
