// The operator program. The crash-dump handler is installed before main, so that a crash in any
// static constructor of a library is caught too.
#include "ClientMain.h"

#include <platform/ModulePath.h>
#include <system/CrashDumpHandler.h>

namespace {
const bool g_crashDumpHandlerInstalled = platform::InstallCrashDumpHandler(platform::ProgramFolder());
} // namespace

int main(int argc, char** argv) { return RunClient(argc, argv); }
