#pragma once
// A save's temporary file beside the file it is to replace: ".NAME.XXXXXX". While it is
// held, a signal that ends the program removes it (RemoveTemporaryOnSignal, from the
// handler), so that a save cut short by one leaves nothing behind. One is held at a time.
#include <cstdint>
#include <string>

// ".NAME." and six random letters.
std::string TemporaryNameFor(const std::string& name);
// Whether entry is such a name of name's, as a killed save may have left it.
bool IsTemporaryNameOf(const std::string& entry, const std::string& name);

// Creates the file (O_EXCL, mode 0600) and holds it; its descriptor, open for writing, or -1
// with errno set. The name is held before a signal can come between.
int CreateTemporaryFile(int directory, const std::string& name);
// Renames the held file over target and lets it go; false with errno set, the file still
// held.
bool RenameTemporaryFile(int directory, const std::string& target);
// Removes the held file and lets it go.
void RemoveTemporaryFile();
// For the handler of a signal that ends the program: removes the held file, if any.
// Async-signal-safe.
void RemoveTemporaryOnSignal();
// As at start-up: none held (a file held is left where it is).
void ForgetTemporaryFile();

// Removes the temporary files of name's that a save killed outright (SIGKILL, a crash) left
// in directory: regular files of this user's, made before the moment given (nanoseconds of
// the realtime clock, as PinnedFile::pinnedAt). A newer one may be another save's that is
// still running, and another user's is not ours to remove. Says nothing either way.
void RemoveStaleTemporaries(int directory, const std::string& name, int64_t before);
