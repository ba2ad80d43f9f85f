#pragma once
#include <string>
#include <vector>

namespace testing_support {

// The task folders (/proc/self/task/N) of this process's threads that carry the given name and can
// still run their code. A thread that is exiting (the kernel's PF_EXITING flag, set before a join
// can return) or has ended and is not reaped yet runs none and is left out: its task lingers a
// moment after the join. A thread gone while it is read is left out too.
std::vector<std::string> LiveThreadsNamed(const std::string& name);

} // namespace testing_support
