#pragma once
#include <string>

namespace platform {
// Folder of the shared library or program that holds the given address, without a trailing slash.
// Libraries find their settings files beside themselves this way.
std::string ModuleFolder(const void* addressInModule);
// Folder of the running program.
std::string ProgramFolder();
} // namespace platform
