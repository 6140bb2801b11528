#pragma once
// The editor's table file: mnemo.tbl beside the program, loaded at start-up and saved at
// shutdown, each failure ending the program with its message.
#include <string>

#include "platform/system/pinned_file.h"

// The program's directory, ending in '/', or empty.
extern std::string ProgramDirectory;
void FindProgramDirectory();
std::string TableFilePath();

// Loads the store; on failure writes "Can't open file " or "Error reading file " and the
// path at the cursor and ends the program.
void LoadTableFile();
// Saves the store; on failure writes "Can't open file " or "Error writing file " and the
// path at the cursor and ends the program.
void SaveTableFile();

// The table as pinned at load: the handle on its directory and its name there, through which
// every later write goes (an empty pin before the load).
const PinnedFile& PinnedTable();
// No program directory and nothing pinned, as before start-up.
void ResetTableFile();

// The file messages end the program with this code.
constexpr int FileErrorExitCode = 1;
