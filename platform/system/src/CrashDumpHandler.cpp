#include "system/CrashDumpHandler.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};
constexpr size_t kPathCapacity = 4096;
constexpr int kMaxFrames = 128;

// Prepared before any crash: the handler must not allocate or take locks.
char g_bugFolder[kPathCapacity];
size_t g_bugFolderLength = 0;
long g_utcOffsetSeconds = 0;
std::atomic<bool> g_dumping{false};
char g_altStack[64 * 1024];

const char* SignalName(int sig) {
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    case SIGSYS: return "SIGSYS";
    default: return "signal";
    }
}

void PutDigits(char* out, unsigned value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

// Minimal formatting that is safe inside a signal handler.
struct SafeWriter {
    int fd;
    void Text(const char* text) {
        size_t length = strlen(text);
        while (length > 0) {
            const ssize_t written = write(fd, text, length);
            if (written <= 0) {
                if (written < 0 && errno == EINTR) continue;
                return;
            }
            text += written;
            length -= static_cast<size_t>(written);
        }
    }
    void Signed(intmax_t value) {
        if (value < 0) {
            Text("-");
            Unsigned(static_cast<uintmax_t>(0) - static_cast<uintmax_t>(value), 10);
        } else {
            Unsigned(static_cast<uintmax_t>(value), 10);
        }
    }
    void Unsigned(uintmax_t value, unsigned base) {
        char digits[32];
        int pos = sizeof(digits) - 1;
        digits[pos] = '\0';
        do {
            const unsigned d = static_cast<unsigned>(value % base);
            digits[--pos] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
            value /= base;
        } while (value != 0 && pos > 0);
        Text(digits + pos);
    }
};

void WriteCrashDump(int sig, siginfo_t* info, void*) {
    if (g_dumping.exchange(true)) {
        // Another thread is already writing the dump and will end the process.
        for (;;) pause();
    }
    const int savedErrno = errno;
    mkdir(g_bugFolder, 0755);

    char path[kPathCapacity + 32];
    memcpy(path, g_bugFolder, g_bugFolderLength);
    path[g_bugFolderLength] = '/';
    FormatCrashDumpName(time(nullptr), g_utcOffsetSeconds, path + g_bugFolderLength + 1);

    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        SafeWriter out{fd};
        out.Text("signal ");
        out.Unsigned(static_cast<unsigned>(sig), 10);
        out.Text(" (");
        out.Text(SignalName(sig));
        out.Text(")\ncode ");
        out.Signed(info ? info->si_code : 0); // negative for signals sent by a process (abort)
        out.Text("\naddress 0x");
        out.Unsigned(reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr), 16);
        out.Text("\nprocess ");
        out.Unsigned(static_cast<unsigned>(getpid()), 10);
        out.Text(" thread ");
        out.Unsigned(static_cast<unsigned long>(syscall(SYS_gettid)), 10);
        out.Text("\nbacktrace:\n");
        void* frames[kMaxFrames];
        const int count = backtrace(frames, kMaxFrames);
        backtrace_symbols_fd(frames, count, fd);
        close(fd);
    }
    errno = savedErrno;
    // The fatal signals stay blocked until the handler returns; then the default action ends the
    // process (a fault re-executes the faulting instruction, abort() raises again). Every one of
    // them goes back to the default, so one that arrived meanwhile ends the process too instead of
    // entering this handler again and waiting for ever.
    for (const int fatal : kFatalSignals)
        signal(fatal, SIG_DFL);
    raise(sig);
}

} // namespace

void FormatCrashDumpName(time_t t, long utcOffsetSeconds, char* out) {
    // Civil date from days since 1970-01-01 (proleptic Gregorian), without the C library's
    // locale and time-zone machinery.
    int64_t seconds = static_cast<int64_t>(t) + utcOffsetSeconds;
    int64_t days = seconds / 86400;
    int64_t secondsOfDay = seconds % 86400;
    if (secondsOfDay < 0) {
        secondsOfDay += 86400;
        --days;
    }
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const unsigned day = static_cast<unsigned>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const unsigned month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    const unsigned year = static_cast<unsigned>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));

    // yyyy-MM-dd hh mm ss.dmp
    PutDigits(out, year % 10000, 4);
    out[4] = '-';
    PutDigits(out + 5, month, 2);
    out[7] = '-';
    PutDigits(out + 8, day, 2);
    out[10] = ' ';
    PutDigits(out + 11, static_cast<unsigned>(secondsOfDay / 3600), 2);
    out[13] = ' ';
    PutDigits(out + 14, static_cast<unsigned>(secondsOfDay / 60 % 60), 2);
    out[16] = ' ';
    PutDigits(out + 17, static_cast<unsigned>(secondsOfDay % 60), 2);
    memcpy(out + 19, ".dmp", 5);
}

bool InstallCrashDumpHandler(const std::string& programFolder) {
    const std::string folder = programFolder + "/bug";
    if (folder.size() + 32 >= kPathCapacity) return false;
    memcpy(g_bugFolder, folder.c_str(), folder.size() + 1);
    g_bugFolderLength = folder.size();

    tzset();
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    g_utcOffsetSeconds = local.tm_gmtoff;

    // The first backtrace() loads the unwinder, which allocates; do it here rather than in the handler.
    void* warmUp[2];
    backtrace(warmUp, 2);

    stack_t altStack{};
    altStack.ss_sp = g_altStack;
    altStack.ss_size = sizeof(g_altStack);
    sigaltstack(&altStack, nullptr); // lets a stack overflow still be reported on this thread

    struct sigaction action {};
    action.sa_sigaction = WriteCrashDump;
    // Not SA_RESETHAND: a second thread that faults while the dump is written must wait in the
    // handler instead of ending the process before the dump is complete.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // A fatal signal while the dump is written (a fault in the unwinder, an abort sent by another
    // process) must not re-enter the handler on this thread: it would wait for itself.
    sigemptyset(&action.sa_mask);
    for (const int sig : kFatalSignals)
        sigaddset(&action.sa_mask, sig);
    bool installed = true;
    for (const int sig : kFatalSignals)
        installed = sigaction(sig, &action, nullptr) == 0 && installed;
    return installed;
}

} // namespace platform
