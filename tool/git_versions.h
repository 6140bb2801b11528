#pragma once
// The versions of a file that git keeps, read by one git cat-file --batch for all of them,
// asked for while it runs: a version of a table's size is kept whole until it is released,
// any other is only measured as it streams by, so that no version of any size is held in
// memory and the tables held are those still to be looked at.
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/system/program_exchange.h"
#include "table/table_store.h"

enum class VersionKind {
  Table,
  NotATable,  // size tells how many bytes it has
  Missing,    // git does not have it (a shallow or partial clone)
  NotAFile,   // no file's bytes: a tree or a commit (a submodule)
};

struct FileVersion {
  VersionKind kind = VersionKind::Missing;
  long long size = 0;
  std::unique_ptr<TableImage> image = {};  // of a table, until it is released
};

// What git cat-file has said so far, and where in an object it is.
struct VersionReading {
  std::vector<std::string> objects;  // asked for, each once
  std::unordered_map<std::string, std::size_t> index;  // of objects
  std::vector<int> uses;  // of objects: how often each was asked for and not yet released
  std::deque<FileVersion> versions;  // versions[i] is objects[i], as they are read
  int part = 0;  // of the object being read: header, content, end
  std::string header = {};
  std::string content = {};
  long long size = 0;
  long long left = 0;  // content bytes still to come
  bool keep = false;   // the content is a table's size and kept
  bool blob = false;
  bool malformed = false;
};

// git cat-file --batch (arguments without "git"), its input the objects asked for.
ProgramConversation VersionConversation(VersionReading& reading);
// Asks for the object unless it was asked for before; each ask is one use of it.
void AskForVersion(ProgramConversation& program, VersionReading& reading, const std::string& object);
// One use of the object ended; after the last one its table is let go.
void ReleaseVersion(VersionReading& reading, const std::string& object);
// Whether every object asked for was read; false after the message.
bool VersionsRead(const ProgramConversation& program, const VersionReading& reading);
// The version of an object asked for once it is read; nullptr before, or for one never
// asked for.
const FileVersion* VersionOf(const VersionReading& reading, const std::string& object);
