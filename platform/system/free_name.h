#pragma once
// A new file or directory under the first free name of a series: a name is tried with an
// exclusive create, and only a name already taken leads to the next one.
#include <cerrno>
#include <string>

#include "platform/system/file_result.h"

// The result of a create that found the name taken, so that another name is worth a try.
inline bool NameWasTaken(const FileResult& result) {
  return result.failedStep == FileStep::Open && result.error == EEXIST;
}

// Calls create(nameOf(0)), create(nameOf(1)) ... up to attempts names, while each finds its
// name taken; name holds the last one tried. create returns a FileResult and must make the
// name only where nothing bears it (O_EXCL, mkdirat), so that a retry never overwrites.
template <typename NameOf, typename Create>
FileResult CreateWithFreeName(int attempts, NameOf nameOf, Create create, std::string& name) {
  FileResult result = {FileStep::Open, EEXIST};
  for (int attempt = 0; attempt < attempts && NameWasTaken(result); ++attempt) {
    name = nameOf(attempt);
    result = create(name);
  }
  return result;
}
