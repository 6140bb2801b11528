#pragma once
// The numbered menu of the four tables.

// Shows the menu and hands each accepted choice to the table editor until the choice is 0
// (or a word that is no number).
void RunMainMenu();
