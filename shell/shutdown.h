#pragma once
// The end of a run: when a table was changed, the question whether to write them back.

// Asks "Update changes? (Y/N)" on row 25 when the tables were modified and saves on Y;
// returns unless the save fails (its message then ends the program).
void ShutDown();
