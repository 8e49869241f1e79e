#pragma once

#include <functional>
#include <string>

// Runs body in a child process and returns what it returns. When the tests run as root,
// the child first drops to the unprivileged user nobody, so that permission bits bind it.
std::string RunUnprivileged(const std::function<std::string()> &body);

// Runs body in a child process as the same user, for faults that would harm the test
// process itself (resource limits), and returns what it returns.
std::string RunInChild(const std::function<std::string()> &body);

// The user and group that RunUnprivileged runs as.
unsigned UnprivilegedUser();
unsigned UnprivilegedGroup();

bool IsRoot();
