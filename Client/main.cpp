// The operator program. The crash-dump handler is installed before main, so that a crash in any
// static constructor of a library is caught too.
#include "ClientMain.h"

#include <platform/ModulePath.h>
#include <system/CrashDumpHandler.h>

#include <unistd.h>

namespace {
const bool g_crashDumpHandlerInstalled = platform::InstallCrashDumpHandler(platform::ProgramFolder());
} // namespace

int main(int argc, char** argv) {
    // Pictures, sounds and pages are named relative to the program's folder ("./images/..."), as when
    // the program is started from its own folder; a start from elsewhere must find them too.
    const std::string folder = platform::ProgramFolder();
    if (!folder.empty() && chdir(folder.c_str()) != 0) {
        // Stay where we are: the program still runs, only without its pictures.
    }
    return RunClient(argc, argv);
}
