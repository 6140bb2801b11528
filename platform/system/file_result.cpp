/*
 * Turns an error number into words, taking the program's own negative codes from a table and the
 * rest from strerror.
 */
#include "platform/system/file_result.h"

#include <cstring>
#include <iterator>

std::string FileErrorText(int error) {
  // The error numbers of our own, by their negative value: -1, -2, -3.
  static constexpr const char* OwnErrors[] = {"Not a regular file", "Not writing through a dangling symbolic link",
                                              "The name no longer holds the file that was read",
                                              "Not following a symbolic link of another user"};
  // -1 picks index 0 and -4 index 3; zero, positive numbers and anything below -4 fall through to
  // strerror.
  if (error < 0 && -error <= static_cast<int>(std::size(OwnErrors))) return OwnErrors[-error - 1];
  return std::strerror(error);
}
