#pragma once
#include <ctime>
#include <string>

namespace platform {

// Installs a handler for the fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS) that
// writes "<programFolder>/bug/<yyyy-MM-dd hh mm ss>.dmp" (local time of the crash; a second crash
// within the same second replaces the file) with the signal, the faulting address and a
// backtrace, then lets the process die of the signal. Everything the handler needs is prepared
// here, so that it only makes async-signal-safe calls. Returns false when a handler could not be
// installed.
bool InstallCrashDumpHandler(const std::string& programFolder);

// "yyyy-MM-dd hh mm ss.dmp" for the time t shifted by utcOffsetSeconds; out holds 24 bytes.
void FormatCrashDumpName(time_t t, long utcOffsetSeconds, char* out);

} // namespace platform
