#pragma once
// The session's tables when a signal ends the program before they were saved: written to a
// rescue file first, by the rules of a failed save's rescue, from the signal handler.

// Once the table is loaded: prepares the places (beside the table, $TMPDIR, /tmp) and arms
// the rescue, which a signal that ends the program writes when the tables were changed.
void PrepareSignalRescue();
// The changes are saved or given up: an ending signal from now on has nothing to rescue.
void EndSignalRescue();
