// Stand-in peers for trying the library's tools on one machine.
//
//   halvik_peer param-server --port P [--replies N]
//       answers every parameter request (0xA106) with N reply frames (default 2), each an XML
//       text naming the request's device, and prints what each request carried.
//   halvik_peer alarm-server --port Q
//       prints the online notices (0x1205), registrations (0x1000, answered with 0) and reports
//       (0x1006) it receives.
//   halvik_peer client --connect HOST:P --user NAME [--wait SECONDS]
//       a client program: identifies, logs in with the password in HALVIK_CLIENT_PASSWORD, asks
//       for a short message, hands over a transferred alarm, acknowledges every alarm pushed to
//       it for --wait seconds (default 25), logs out and closes. Prints every answer.
#include "FrameReader.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace halvik;

namespace {

// Every connection has its own thread; holding this lock through the flush keeps their messages
// from mixing.
std::mutex g_printLock;

void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Print(const char* format, ...) {
    std::lock_guard<std::mutex> lock(g_printLock);
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    fflush(stdout);
}

// A stream may hand over fewer bytes than asked for, so this reads on until n are there. The end
// of the connection and an error both give false, even when part of the bytes came. Asking for 0
// bytes succeeds at once.
bool ReadExact(int fd, uint8_t* p, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = read(fd, p + got, n - got);
        if (r <= 0)
            return false;
        got += size_t(r);
    }
    return true;
}

// send may take only part of the data, so the loop goes on from what was sent. MSG_NOSIGNAL turns
// a write to a closed connection into an error return; without it, SIGPIPE would end the whole
// program.
bool WriteAll(int fd, const std::vector<uint8_t>& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t r = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (r <= 0)
            return false;
        sent += size_t(r);
    }
    return true;
}

// Reads one frame; false at the end of the connection or on bytes that are not framed.
bool ReadFrame(int fd, std::vector<uint8_t>& frame) {
    frame.assign(kHeaderSize, 0);
    // The magic is checked before the length is used, so bytes that are not a frame do not decide
    // how much is read next.
    if (!ReadExact(fd, frame.data(), kHeaderSize) || ReadU16(frame.data()) != kFrameMagic)
        return false;
    // The length at offset 2 has 16 bits, so a frame can ask for at most 65535 payload bytes. The
    // resize keeps the header in front, where callers read the command at offset 6.
    frame.resize(kHeaderSize + ReadU16(frame.data() + 2));
    return ReadExact(fd, frame.data() + kHeaderSize, frame.size() - kHeaderSize);
}

// The length field has 16 bits, so the payload must not exceed 65535 bytes. The payload is a
// string used as a byte container and may hold zeros.
std::vector<uint8_t> MakeFrame(uint16_t command, const std::string& payload) {
    std::vector<uint8_t> frame(kHeaderSize + payload.size(), 0);
    WriteHeader(frame.data(), command, uint16_t(payload.size()));
    memcpy(frame.data() + kHeaderSize, payload.data(), payload.size());
    return frame;
}

// Texts stand in fixed-width fields padded with zeros. Passing the width on covers a text that
// fills its field and has no closing zero.
std::string Field(const uint8_t* p, size_t width) {
    return std::string(reinterpret_cast<const char*>(p), BoundedLength(reinterpret_cast<const char*>(p), width));
}

// Binds to the loopback address only, so other machines cannot reach it. A failed bind or listen
// ends the program, so callers need not check the result.
int Listen(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    // Lets the tool be started again at once on the same port while connections of the last run
    // are still in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(fd, 64) != 0) {
        perror("listen");
        exit(1);
    }
    socklen_t length = sizeof(a);
    // With port 0 the system picks a free port; reading the address back lets the message show the
    // real one.
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    Print("listening on 127.0.0.1:%u\n", unsigned(ntohs(a.sin_port)));
    return fd;
}

// Runs on its own thread and owns the descriptor, which it closes when the frames end. A request's
// payload is the XML, then a 104-byte user record, then an 84-byte text. As the XML comes first
// and has no length of its own, it is whatever remains before the last 188 bytes.
void ServeParamConnection(int fd, int replies) {
    std::vector<uint8_t> frame;
    while (ReadFrame(fd, frame)) {
        const uint16_t command = ReadU16(frame.data() + 6);
        const size_t payload = frame.size() - kHeaderSize;
        // The length check must come before the subtraction below, which is unsigned and would
        // wrap to a huge XML length for a payload under 188.
        if (command != 0xA106 || payload < 188) {
            Print("frame 0x%04X with %zu payload bytes ignored\n", command, payload);
            continue;
        }
        const size_t xmlLength = payload - 188;
        const std::string xml(reinterpret_cast<const char*>(frame.data() + kHeaderSize), xmlLength);
        // For a payload of 300 bytes the XML takes 112, so the user record starts at 112 and the
        // device text at 112 + 104 = 216.
        const uint8_t* user = frame.data() + kHeaderSize + xmlLength;
        const std::string device = Field(user + 104, 84);
        // The password is part of the request but is not shown.
        Print("request 0xA106: user \"%s\", text \"%s\", %zu bytes of XML: %s\n", Field(user, 64).c_str(),
              device.c_str(), xmlLength, xml.c_str());
        for (int i = 1; i <= replies; ++i) {
            // The part number tells the replies to one request apart: with two replies they carry
            // 1/2 and 2/2.
            const std::string reply = "<?xml version=\"1.0\" encoding=\"GB2312\"?><Host><DevId>" + device +
                                      "</DevId><Part>" + std::to_string(i) + "/" + std::to_string(replies) +
                                      "</Part><Err>ERR|00</Err></Host>";
            WriteAll(fd, MakeFrame(0xA106, reply));
        }
        Print("answered with %d reply frame%s\n", replies, replies == 1 ? "" : "s");
    }
    close(fd);
}

// Does not return; the program runs until it is stopped. Each connection is handed to a detached
// thread, so a slow client does not hold up the others, and that thread closes the descriptor.
int ParamServer(uint16_t port, int replies) {
    int listener = Listen(port);
    for (;;) {
        int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::thread(ServeParamConnection, fd, replies).detach();
    }
}

std::string Hex(const uint8_t* p, size_t n) {
    std::string out;
    // Room for two digits, the space and the closing zero; a byte never needs more than two hex
    // digits.
    char byte[4];
    for (size_t i = 0; i < n; ++i) {
        snprintf(byte, sizeof(byte), "%02X ", p[i]);
        out += byte;
    }
    return out;
}

// Each branch asks for a command together with the smallest payload that holds the fields it
// prints, so the fixed offsets stay inside the frame. A known command with too short a payload
// falls through to the last branch and is only reported. The descriptor belongs to this function.
void ServeAlarmConnection(int fd) {
    std::vector<uint8_t> frame;
    while (ReadFrame(fd, frame)) {
        const uint16_t command = ReadU16(frame.data() + 6);
        const uint8_t* payload = frame.data() + kHeaderSize;
        const size_t length = frame.size() - kHeaderSize;
        // The 236 bytes are the user name (0 to 63), the password (64 to 103), the extra text (104
        // to 231) and the four-byte state at 232.
        if (command == 0x1205 && length >= 236) {
            bool passwordEmpty = true;
            for (size_t i = 64; i < 104; ++i)
                passwordEmpty = passwordEmpty && payload[i] == 0;
            Print("online notice: user \"%s\", extra \"%s\", state %d, password bytes %s\n", Field(payload, 64).c_str(),
                  Field(payload + 104, 128).c_str(), ReadI32(payload + 232), passwordEmpty ? "empty" : "NOT EMPTY");
        } else if (command == 0x1000 && length >= 104) {
            Print("registration: user \"%s\" (a password is given: %s)\n", Field(payload, 64).c_str(),
                  payload[64] ? "yes" : "no");
            // The four zero bytes are the result 0. The count form is needed because a literal of
            // zeros would convert to an empty string.
            std::vector<uint8_t> reply = MakeFrame(0x1000, std::string(4, '\0'));
            WriteAll(fd, reply);
        } else if (command == 0x1006 && length >= 492) {
            Print("report from \"%s\": %s...\n", Field(payload, 64).c_str(), Hex(payload + 104, 16).c_str());
        } else {
            Print("frame 0x%04X with %zu payload bytes\n", command, length);
        }
    }
    close(fd);
}

int AlarmServer(uint16_t port) {
    int listener = Listen(port);
    for (;;) {
        int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            std::thread(ServeAlarmConnection, fd).detach();
    }
}

// Builds the 104-byte record of a 64-byte name and a 40-byte password. Longer texts are cut to 63
// and 39 bytes, so each field keeps a closing zero: a name of 70 characters goes out as its first
// 63. A null password leaves its field zeroed.
std::string UserRecord(const std::string& user, const char* password) {
    std::string record(104, '\0');
    memcpy(&record[0], user.data(), std::min<size_t>(user.size(), 63));
    if (password)
        memcpy(&record[64], password, std::min<size_t>(strlen(password), 39));
    return record;
}

const char* Describe(uint16_t command) {
    switch (command) {
    case 0x6000: return "identify";
    case 0x6001: return "logout";
    case 0x6002: return "login";
    case 0x6005: return "short-message request";
    default: return "message";
    }
}

// Reads one frame: an alarm push is printed and acknowledged. Returns the frame's command, 0
// at the end of the connection.
uint16_t ReadOne(int fd, std::vector<uint8_t>& frame) {
    // 0 doubles as the end mark, so a frame whose command is 0 would also look like the end to the
    // callers.
    if (!ReadFrame(fd, frame))
        return 0;
    const uint16_t command = ReadU16(frame.data() + 6);
    if (command == 0x1098 && frame.size() >= 12 + 1804 + 1) {
        const std::string key = Field(frame.data() + 12 + 1804, 128);
        Print("alarm pushed: key %s, user id %s; acknowledging\n", key.c_str(), Field(frame.data() + 12, 64).c_str());
        // The acknowledgement uses the push's own command and returns its key, which names the
        // alarm it is for.
        WriteAll(fd, MakeFrame(0x1098, key));
    }
    return command;
}

// Reads until an answer of `command` comes; pushes on the way are acknowledged.
bool Expect(int fd, uint16_t command, std::vector<uint8_t>& frame) {
    // There is no time limit: this blocks until the answer comes or the connection ends. Other
    // frames met on the way are printed and dropped, except pushes, which ReadOne has already
    // printed and answered.
    for (;;) {
        const uint16_t got = ReadOne(fd, frame);
        if (got == 0)
            return false;
        if (got == command)
            return true;
        if (got != 0x1098)
            Print("frame 0x%04X with %zu payload bytes\n", got, frame.size() - kHeaderSize);
    }
}

int Client(const std::string& address, const std::string& user, int waitSeconds) {
    const size_t colon = address.rfind(':');
    if (colon == std::string::npos)
        return 2;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(atoi(address.c_str() + colon + 1)));
    if (inet_pton(AF_INET, address.substr(0, colon).c_str(), &a.sin_addr) != 1) {
        fprintf(stderr, "give the server as dotted address:port\n");
        return 2;
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        perror("connect");
        return 1;
    }
    const char* password = getenv("HALVIK_CLIENT_PASSWORD");
    std::vector<uint8_t> frame;
    // Sends a request and waits for the answer with the same command. True means that an answer
    // came, not that its result is 0. The answer stays in the shared frame, where the login check
    // reads it. The printed -999 marks an answer too short to hold a result.
    auto ask = [&](uint16_t command, const std::string& payload) {
        WriteAll(fd, MakeFrame(command, payload));
        if (!Expect(fd, command, frame))
            return false;
        Print("%s (0x%04X): result %d\n", Describe(command), command, frame.size() >= 12 ? ReadI32(frame.data() + 8) : -999);
        return true;
    };
    // The || keeps the order: the login is sent only after the identify request was answered. The
    // login payload is the user record followed by a text, whose closing zero is added by hand
    // because appending a literal leaves it out.
    if (!ask(0x6000, UserRecord(user, password)) || !ask(0x6002, UserRecord(user, password) + "halvik_peer client" + '\0'))
        return 1;
    // The frame still holds the login's answer here, as that was the last request.
    if (ReadI32(frame.data() + 8) != 0) {
        Print("login refused; closing\n");
        close(fd);
        return 1;
    }

    std::string record(580, '\0');
    // The counts are the lengths of the texts without their closing zeros; the zero-filled record
    // supplies those.
    memcpy(&record[16], "client text", 11);
    memcpy(&record[144], "short message from a client", 27);
    ask(0x6005, record);

    // The bytes run from 0x10 to 0x43, each different, so a shifted or cut block is easy to see at
    // the other end.
    std::string block(52, '\0');
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = char(0x10 + i);
    std::vector<uint8_t> transfer = MakeFrame(0x8098, block);
    // These two header bytes are set after MakeFrame because it takes only a command and a
    // payload.
    transfer[4] = 0x02;
    transfer[5] = 0x01;
    WriteAll(fd, transfer);
    if (Expect(fd, 0x8098, frame))
        Print("transferred alarm answered: %s| %s\n", Hex(frame.data(), 8).c_str(),
              Field(frame.data() + 8, 32).c_str());

    // Alarms come by themselves: wait for them, keeping the connection alive.
    Print("waiting %d s for alarm pushes\n", waitSeconds);
    // The steady clock keeps the waiting time right even if the system time is changed meanwhile.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
    auto nextKeepAlive = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end) {
        if (std::chrono::steady_clock::now() >= nextKeepAlive) {
            WriteAll(fd, MakeFrame(0x5001, ""));
            // Counted from the planned time and not from now, so delays do not add up. The first
            // one goes out at once; a wait of 25 seconds sends them at about 0, 10 and 20.
            nextKeepAlive += std::chrono::seconds(10);
        }
        pollfd p{fd, POLLIN, 0};
        // The 200 ms limit brings the loop back to check both times. ReadOne would block on a
        // silent connection, so it is called only when poll reports something. A closed connection
        // is reported too; ReadOne then returns 0 and the waiting ends early.
        if (poll(&p, 1, 200) > 0 && ReadOne(fd, frame) == 0)
            break;
    }
    // Also reached when the connection ended during the wait; the request then gets no answer and
    // nothing is printed for it.
    ask(0x6001, UserRecord(user, password));
    close(fd);
    return 0;
}

int Usage(const char* program) {
    fprintf(stderr,
            "usage: %s param-server --port P [--replies N]\n"
            "       %s alarm-server --port Q\n"
            "       %s client --connect HOST:P --user NAME [--wait SECONDS]\n",
            program, program, program);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // The program name and the mode make two, and options come in pairs of name and value, so a
    // complete command line has an even count. A trailing option without its value is refused
    // here.
    if (argc < 2 || (argc % 2) != 0)
        return Usage(argv[0]);
    const std::string mode = argv[1];
    int port = 0, replies = 2, waitSeconds = 25;
    std::string connectTo, user;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--port")
            port = atoi(argv[i + 1]);
        else if (option == "--replies")
            replies = atoi(argv[i + 1]);
        else if (option == "--connect")
            connectTo = argv[i + 1];
        else if (option == "--user")
            user = argv[i + 1];
        else if (option == "--wait")
            waitSeconds = atoi(argv[i + 1]);
        else
            return Usage(argv[0]);
    }
    // The modes are checked after all options are read, so the options may come in any order, and
    // one that a mode does not use is ignored. The range check comes before the cast to 16 bits,
    // which would turn 65536 into 0.
    if (mode == "param-server" && port >= 0 && port <= 65535 && replies >= 1)
        return ParamServer(uint16_t(port), replies);
    if (mode == "alarm-server" && port >= 0 && port <= 65535)
        return AlarmServer(uint16_t(port));
    if (mode == "client" && !connectTo.empty() && !user.empty() && waitSeconds >= 0)
        return Client(connectTo, user, waitSeconds);
    return Usage(argv[0]);
}
