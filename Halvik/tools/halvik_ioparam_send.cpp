// Sends one parameter request (message 0xA106) with the library's parameter client and prints
// the payload of every reply frame.
//
//   halvik_ioparam_send --host 127.0.0.1 --port 7975 --text DEV1 --xml request.xml
//                       [--user NAME] [--replies N] [--wait SECONDS] [--idle SECONDS]
//
// The password of the request's user record is read from the environment variable
// HALVIK_PASSWORD, so that it never shows in the process list.
#include "Halvik.h"

#include "platform/TextCodec.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

namespace {

// Shared between main, which owns it on its stack and waits, and OnReply, which counts. The count
// is read and changed only under the lock.
struct Received {
    std::mutex lock;
    std::condition_variable arrived;
    int count = 0;
};

// The user value is the address of main's Received, passed through the callback's integer
// argument; this needs an unsigned long as wide as a pointer. The data is taken by its length, so
// it need not end with a zero. Printing under the lock keeps the reply numbers in order.
void OnReply(char* data, int length, unsigned long user) {
    auto* received = reinterpret_cast<Received*>(user);
    std::lock_guard<std::mutex> lock(received->lock);
    ++received->count;
    // Replies are ANSI (GBK) text; the terminal reads UTF-8.
    const std::string text = platform::GbkToUtf8(std::string(data, size_t(length)));
    printf("reply %d (%d bytes): %s\n", received->count, length, text.c_str());
    // Output to a pipe or file is buffered in blocks; the flush shows each reply as it comes.
    fflush(stdout);
    received->arrived.notify_all();
}

int Usage(const char* program) {
    fprintf(stderr,
            "usage: %s --host HOST --port PORT --text TEXT --xml FILE [--user NAME]\n"
            "          [--replies N] [--wait SECONDS] [--idle SECONDS]\n"
            "  sends the XML of FILE (UTF-8) as one parameter request to HOST:PORT (0 means 7975) and\n"
            "  prints the payload of every reply frame. It ends after N replies when --replies is given,\n"
            "  else --idle seconds (default 2) after the last reply; without any reply after --wait\n"
            "  seconds (default 10). The user record's password comes from HALVIK_PASSWORD.\n",
            program);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string host, text, xmlPath, user = "admin";
    // Port -1 means that none was given. It cannot be 0, because 0 is a valid choice and stands
    // for 7975.
    int port = -1, replies = 0, waitSeconds = 10, idleSeconds = 2;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Each option takes a value, so a last argument standing alone leads to the usage text.
        if (i + 1 >= argc)
            return Usage(argv[0]);
        const char* value = argv[++i];
        if (option == "--host")
            host = value;
        else if (option == "--port")
            port = atoi(value);
        else if (option == "--text")
            text = value;
        else if (option == "--xml")
            xmlPath = value;
        else if (option == "--user")
            user = value;
        else if (option == "--replies")
            replies = atoi(value);
        else if (option == "--wait")
            waitSeconds = atoi(value);
        else if (option == "--idle")
            idleSeconds = atoi(value);
        else
            return Usage(argv[0]);
    }
    if (host.empty() || port < 0 || port > 65535 || xmlPath.empty() || replies < 0 || waitSeconds < 0 ||
        idleSeconds < 0)
        return Usage(argv[0]);

    std::ifstream in(xmlPath, std::ios::binary);
    if (!in) {
        fprintf(stderr, "cannot read %s\n", xmlPath.c_str());
        return 1;
    }
    // The request travels in the ANSI code page.
    std::string xml = platform::Utf8ToGbk(std::string(std::istreambuf_iterator<char>(in), {}));
    const std::string ansiText = platform::Utf8ToGbk(text);

    _tagUserInfo userInfo{};
    const char* password = getenv("HALVIK_PASSWORD");
    // The comparison is >= because a text as long as its field would leave no room for the closing
    // zero. The record starts zeroed and the copies below add no terminator, so the bytes left
    // over end the texts. Without the variable, the password stays all zero.
    if (user.size() >= sizeof(userInfo.szUserName) || (password && strlen(password) >= sizeof(userInfo.szPassword))) {
        fprintf(stderr, "user name or password too long\n");
        return 1;
    }
    memcpy(userInfo.szUserName, user.data(), user.size());
    if (password)
        memcpy(userInfo.szPassword, password, strlen(password));

    GSM_Init();
    GSM_StartupEx();
    Received received;
    unsigned long client = GSM_OpenIOParamClient();
    // The callback is set before the request goes out, so that a quick reply already finds it.
    GSM_SetIOParamCallBack(client, &OnReply, reinterpret_cast<unsigned long>(&received));
    const int result = GSM_SendRequestParamData(client, &userInfo, const_cast<char*>(ansiText.c_str()),
                                                const_cast<char*>(host.c_str()), port, &xml[0], int(xml.size()));
    // A refused request still closes the client and shuts the library down before leaving.
    if (result != 0) {
        fprintf(stderr, "request refused (%d): xml at most 1852 bytes, text 83 and host 127 characters\n", result);
        GSM_CloseIOParamClient(client);
        GSM_UnInit();
        return 1;
    }
    printf("sent %zu bytes of XML to %s:%d\n", xml.size(), host.c_str(), port == 0 ? 7975 : port);
    fflush(stdout);

    int count = 0;
    {
        std::unique_lock<std::mutex> lock(received.lock);
        // With --replies left at 0 this is never true, and only the idle time ends the wait.
        auto enough = [&] { return replies > 0 && received.count >= replies; };
        // The predicate looks at the count, not at the signal, so a reply that came before this
        // wait began is not missed.
        received.arrived.wait_for(lock, std::chrono::seconds(waitSeconds), [&] { return received.count > 0; });
        // Further replies may follow: wait while they keep coming.
        for (int seen = received.count; seen > 0 && !enough(); seen = received.count) {
            // Each new reply starts the idle time afresh. With --replies 3 and one reply in, seen
            // is 1; the second reply makes it 2 and the loop waits again, and the third ends it
            // through enough(). A wait that runs out breaks off with what has come.
            if (!received.arrived.wait_for(lock, std::chrono::seconds(idleSeconds),
                                           [&] { return received.count > seen || enough(); }))
                break;
        }
        // Copied under the lock, so the check after the shutdown needs no access to the shared
        // struct.
        count = received.count;
    }
    // The lock is already released here, so a reply being delivered at this moment can still take
    // it in OnReply.
    GSM_CloseIOParamClient(client);
    GSM_UnInit();
    if (count == 0) {
        fprintf(stderr, "no reply within %d s (a failed connect is logged in ImportantError.log beside this program)\n",
                waitSeconds);
        return 1;
    }
    return 0;
}
