#pragma once
// A pinned file removed through the handle on its directory.
#include "platform/system/pinned_file.h"

// Removes the pinned name while it holds the pinned file; a name that holds something else
// is left alone (NameTakenError), one that holds nothing is no failure.
FileResult RemovePinnedFile(const PinnedFile& pin);
