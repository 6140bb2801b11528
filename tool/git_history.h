#pragma once
// The commits that changed one file in git, newest first, from one git log: renames
// followed, a merge compared with its first parent, each commit handed on as soon as it is
// read. What git says is read as a stranger's:
// every field bounded, nothing trusted to be well formed.
#include <functional>
#include <string>
#include <vector>

#include "platform/system/program_exchange.h"

// The file as one commit changed it, as git's raw diff says.
struct FileChange {
  char status = 0;  // A, M, D, R (renamed), C (copied), T (its type changed)
  std::string oldMode, newMode;
  std::string oldObject, newObject;  // empty where there is no file
  std::string oldPath, newPath;
};

struct HistoryCommit {
  std::string hash;
  std::vector<std::string> parents;
  std::string author;  // "name <email>"
  std::string date;    // as git writes it: "2027-01-02 22:49:46 +0000"
  std::string subject;
  bool changed = false;  // false: git named the commit without a change of the file
  FileChange change;
};

struct HistoryLimit {
  int count = -1;  // at most this many commits; -1: all
};

// What git log has said so far, and where in a record it is.
struct HistoryReading {
  std::vector<HistoryCommit> commits;
  // Told of each commit as soon as the objects of its change are known.
  std::function<void(const HistoryCommit& commit)> known = {};
  std::string field = {};
  int place = 0;      // the field of the record that comes next
  int pathsLeft = 0;  // of the raw entry being read
  bool entryKept = false;  // the commit's first raw entry is the file's; later ones are not
  bool malformed = false;
};

// git log of the path (arguments without "git"), to be run beside the program that reads the
// versions it names.
ProgramConversation HistoryConversation(const std::string& path, HistoryLimit limit, HistoryReading& reading);
// Whether it went well; false after the message.
bool HistoryRead(const std::string& path, const ProgramConversation& program, const HistoryReading& reading);
