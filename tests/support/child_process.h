#pragma once
// A test's body run in a forked child, so that what it changes of the process (its user, its
// limits, its mounts) goes with the child; the child reports back as text.
#include <sys/types.h>

#include <functional>
#include <string>

// The unprivileged user the tests play the other user with.
inline constexpr uid_t NobodyId = 65534;

// Runs body in a forked child and returns what it reports.
std::string InChild(const std::function<std::string()>& body);
// Runs body in a forked child (as the user nobody when this process is root) and returns
// what it reports; a child that cannot drop its privileges reports "no-privilege-drop".
std::string InUnprivilegedChild(const std::function<std::string()>& body);
// Makes this process the user nobody, group and user; false when it cannot.
bool BecomeNobody();
