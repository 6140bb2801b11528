#pragma once
// The commits that changed one file in git, newest first, from one git log: renames
// followed, a merge compared with its first parent. What git says is read as a stranger's:
// every field bounded, nothing trusted to be well formed.
#include <string>
#include <vector>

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

// git log of the path; false after the message when git could not be asked or failed.
bool ReadFileHistory(const std::string& path, HistoryLimit limit, std::vector<HistoryCommit>& commits);
