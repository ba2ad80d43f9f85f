// Runs the library's server side and prints every callback it makes.
//
//   halvik_server_demo --listen 127.0.0.1:P --alarm-server 127.0.0.1:Q
//                      [--alarm-to USER] [--alarm-every SECONDS] [--for SECONDS]
//
// Client programs log in with the password in HALVIK_CLIENT_PASSWORD (none is accepted when it
// is not set). With --alarm-to, an alarm for that user is queued every --alarm-every seconds
// (default 15) and its short message formatted. The alarm-server record's password comes from
// HALVIK_ALARM_PASSWORD. Ends on Ctrl+C or after --for seconds.
#include "Halvik.h"

#include "platform/TextCodec.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Held for one write and its flush, so lines printed by callbacks and by main stay whole whichever
// threads they come from.
std::mutex g_printLock;
// The signal handlers only set this; main's loop polls it, so the shutdown calls run in main and
// not inside a handler.
std::atomic<bool> g_stop{false};
std::string g_clientPassword;
// Kept apart from the password text because an unset variable leaves that text empty, and an empty
// login password would then compare equal. Both are written before the callbacks are registered
// and only read afterwards, so they need no lock.
bool g_clientPasswordSet = false;

void Print(const std::string& line) {
    std::lock_guard<std::mutex> lock(g_printLock);
    printf("%s\n", line.c_str());
    fflush(stdout);
}

// The width is the most that is read: a fixed field filled to its last byte has no terminator, and
// strnlen stops at the field's end instead of running into the next one.
std::string Utf8(const char* ansi, size_t width) {
    return platform::GbkToUtf8(std::string(ansi, strnlen(ansi, width)));
}

// Keeps one callback on one output line: a line feed becomes a backslash and an "n", so a text of
// "a", line feed, "b" prints as four characters. Other control characters pass through unchanged.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

void OnText(char* text, unsigned long) { Print("text: " + Escaped(Utf8(text, 10240))); }

void OnOnline(int online, _tagUserInfo* user, unsigned long) {
    Print(std::string("client ") + (online ? "online: " : "offline: ") + Utf8(user->szUserName, 64));
}

// Returns 0 to accept the login and -1 to refuse it. The comparison stops at the width of
// szPassword, so a field without a terminator is not read past its end.
int OnLoginCheck(_tagUserInfo* user, char* extra, unsigned long) {
    const bool accepted =
        g_clientPasswordSet && strncmp(user->szPassword, g_clientPassword.c_str(), sizeof(user->szPassword)) == 0;
    Print("login check: user " + Utf8(user->szUserName, 64) + ", extra \"" + Utf8(extra, 128) + "\": " +
          (accepted ? "accepted" : "refused"));
    return accepted ? 0 : -1;
}

void OnShortMessage(char* record, unsigned long) {
    // The record is read by byte offset: the text takes 128 bytes from 16 and so ends at 144,
    // where the message starts; its 256 bytes end at 400. The key is read from 401, one byte
    // further on, up to 580.
    Print("short message: text \"" + Utf8(record + 16, 128) + "\", message \"" + Escaped(Utf8(record + 144, 256)) +
          "\", key \"" + Utf8(record + 401, 179) + "\"");
}

void OnTransferredAlarm(tagTranAlarmInfo* info, unsigned long) {
    // Three characters for each of the 52 bytes plus one terminator, 157 in all. Each snprintf
    // writes two digits, a space and a zero, and the next one overwrites that zero; the last
    // starts at 153 and ends exactly at 156.
    char hex[3 * 52 + 1] = {};
    for (int i = 0; i < 52; ++i)
        snprintf(hex + 3 * i, 4, "%02X ", info->data[i]);
    // Printed before the block is changed, since the answer overwrites the bytes just received.
    Print(std::string("transferred alarm: ") + hex);
    // The answer travels back in the block's first 32 bytes.
    memset(info->data, 0, 32);
    // Copies the seven letters without a terminator; the cleared bytes after them end the text.
    memcpy(info->data, "handled", 7);
}

void OnAlarmNotice(int state, DIVOAlarmCompleteInfo* info, unsigned long) {
    Print("alarm notice: key " + Utf8(info->szAlarmKey, 128) + ", state " + std::to_string(state) +
          (state == 1 ? " (acknowledged)" : state == 2 ? " (expired)" : ""));
}

bool SplitAddress(const std::string& text, std::string* host, unsigned long* port) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    *host = text.substr(0, colon);
    char* end = nullptr;
    *port = strtoul(text.c_str() + colon + 1, &end, 10);
    // The number must run to the end of the text: "80x" leaves end at the "x" and is refused, as
    // is a port above 65535.
    return end && *end == '\0' && *port <= 65535;
}

// The result 2 becomes the exit code for a bad command line, distinct from the 1 that main returns
// when it cannot serve.
int Usage(const char* program) {
    fprintf(stderr,
            "usage: %s --listen HOST:PORT --alarm-server HOST:PORT [--alarm-to USER] [--alarm-every SECONDS]\n"
            "          [--for SECONDS]\n"
            "  serves client programs on the listen address and prints every callback. Logins are\n"
            "  accepted with the password in HALVIK_CLIENT_PASSWORD; the alarm-server record's password\n"
            "  comes from HALVIK_ALARM_PASSWORD.\n",
            program);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string listen, alarmServer, alarmTo;
    int alarmEvery = 15, runFor = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Each option takes a value, so a last argument standing alone is an error whatever its
        // name.
        if (i + 1 >= argc)
            return Usage(argv[0]);
        const char* value = argv[++i];
        if (option == "--listen")
            listen = value;
        else if (option == "--alarm-server")
            alarmServer = value;
        else if (option == "--alarm-to")
            alarmTo = value;
        else if (option == "--alarm-every")
            alarmEvery = atoi(value);
        else if (option == "--for")
            runFor = atoi(value);
        else
            return Usage(argv[0]);
    }
    std::string listenHost, alarmHost;
    unsigned long listenPort = 0, alarmPort = 0;
    // An address that was not given is still empty and fails here, which makes both mandatory.
    // atoi yields 0 for text without a number: that is refused for --alarm-every, but for --for it
    // means no time limit.
    if (!SplitAddress(listen, &listenHost, &listenPort) || !SplitAddress(alarmServer, &alarmHost, &alarmPort) ||
        alarmEvery < 1 || runFor < 0 || alarmTo.size() > 31)
        return Usage(argv[0]);
    if (const char* password = getenv("HALVIK_CLIENT_PASSWORD")) {
        g_clientPassword = password;
        g_clientPasswordSet = true;
    } else {
        Print("HALVIK_CLIENT_PASSWORD is not set: every login is refused");
    }

    GSM_Init();
    // The callbacks are all in place before the server starts, so the first client or alarm
    // already finds them.
    GSM_SetMsgCallBack(&OnText, 0);
    GSM_SetClientOnlineCallBack(&OnOnline, 0);
    GSM_SetClientLoginCheckCallBack(&OnLoginCheck, 0);
    GSM_SetShortMsgCallBack(&OnShortMessage, 0);
    GSM_SetTranAlarmCallBack(&OnTransferredAlarm, 0);
    GSM_SetSendAlarmNoticeCallBack(&OnAlarmNotice, 0);
    // The record starts zeroed and each copy stops one byte short of its field, so both texts stay
    // terminated even when cut.
    _tagUserInfo record{};
    strncpy(record.szUserName, "admin", sizeof(record.szUserName) - 1);
    if (const char* password = getenv("HALVIK_ALARM_PASSWORD"))
        strncpy(record.szPassword, password, sizeof(record.szPassword) - 1);
    GSM_SetAlarmServerInfo(&record, 0, 0);
    // These strings live until main returns, so the pointers handed over below stay valid while
    // the server runs.
    std::string templates[4] = {platform::Utf8ToGbk("报警 @1@2@4@5@6"), platform::Utf8ToGbk("撤防 @5@6"),
                                platform::Utf8ToGbk("外出布防 @5@6"), platform::Utf8ToGbk("在家布防 @5@6")};
    GSM_SetFlag(1, 1, 1, 1, &templates[0][0], &templates[1][0], &templates[2][0], &templates[3][0]);

    // Listening is tried only after a successful start-up. A failure of either takes the same path
    // through stop and uninitialise.
    if (GSM_Startup(&alarmHost[0], alarmPort, &listenHost[0], listenPort) != 0 || GSM_StartListen() != 0) {
        fprintf(stderr, "cannot serve on %s\n", listen.c_str());
        GSM_Stop();
        GSM_UnInit();
        return 1;
    }
    Print("serving on " + listen + ", alarm server " + alarmServer);

    signal(SIGINT, [](int) { g_stop = true; });
    signal(SIGTERM, [](int) { g_stop = true; });
    // The steady clock keeps both the run time and the alarm interval unaffected by changes to the
    // system time.
    const auto start = std::chrono::steady_clock::now();
    auto nextAlarm = start + std::chrono::seconds(alarmEvery);
    int alarms = 0;
    while (!g_stop) {
        // The pause bounds how late the loop notices a stop request, the time limit or a due
        // alarm: about a tenth of a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto now = std::chrono::steady_clock::now();
        if (runFor && now - start >= std::chrono::seconds(runFor))
            break;
        if (!alarmTo.empty() && now >= nextAlarm) {
            // Counted from now and not from the missed due time, so a delay never leads to a burst
            // of overdue alarms.
            nextAlarm = now + std::chrono::seconds(alarmEvery);
            DIVOAlarmCompleteInfo info{};
            // Uses the count before it is raised two statements below: the first alarm is user
            // "U0100" with key "DEMO-1", the second "U0101" with "DEMO-2".
            snprintf(info.szUserId, sizeof(info.szUserId), "U%04d", 100 + alarms);
            strncpy(info.szUserName, platform::Utf8ToGbk("演示用户").c_str(), sizeof(info.szUserName) - 1);
            snprintf(info.szAlarmKey, sizeof(info.szAlarmKey), "DEMO-%d", ++alarms);
            strcpy(info.szEventCode, "1131");
            info.nChannel = 0;
            info.dwZoneWord = 0x0103;
            Print("queueing alarm DEMO-" + std::to_string(alarms) + " for " + alarmTo);
            GSM_AddAlarmCompleteInfo(&alarmTo[0], &info);
            GSM_SendShortMessage(&info);
        }
    }
    Print("stopping");
    GSM_Stop();
    GSM_UnInit();
    return 0;
}
