// Stand-in peers for trying the library's tools on one machine.
//
//   halvik_peer param-server --port P [--replies N]
//       answers every parameter request (0xA106) with N reply frames (default 2), each an XML
//       text naming the request's device, and prints what each request carried.
#include "FrameReader.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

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
    if (!ReadExact(fd, frame.data(), kHeaderSize) || ReadU16(frame.data()) != kFrameMagic)
        return false;
    frame.resize(kHeaderSize + ReadU16(frame.data() + 2));
    return ReadExact(fd, frame.data() + kHeaderSize, frame.size() - kHeaderSize);
}

std::vector<uint8_t> MakeFrame(uint16_t command, const std::string& payload) {
    std::vector<uint8_t> frame(kHeaderSize + payload.size(), 0);
    WriteHeader(frame.data(), command, uint16_t(payload.size()));
    memcpy(frame.data() + kHeaderSize, payload.data(), payload.size());
    return frame;
}

std::string Field(const uint8_t* p, size_t width) {
    return std::string(reinterpret_cast<const char*>(p), BoundedLength(reinterpret_cast<const char*>(p), width));
}

int Listen(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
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
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    Print("listening on 127.0.0.1:%u\n", unsigned(ntohs(a.sin_port)));
    return fd;
}

void ServeParamConnection(int fd, int replies) {
    std::vector<uint8_t> frame;
    while (ReadFrame(fd, frame)) {
        const uint16_t command = ReadU16(frame.data() + 6);
        const size_t payload = frame.size() - kHeaderSize;
        if (command != 0xA106 || payload < 188) {
            Print("frame 0x%04X with %zu payload bytes ignored\n", command, payload);
            continue;
        }
        const size_t xmlLength = payload - 188;
        const std::string xml(reinterpret_cast<const char*>(frame.data() + kHeaderSize), xmlLength);
        const uint8_t* user = frame.data() + kHeaderSize + xmlLength;
        const std::string device = Field(user + 104, 84);
        // The password is part of the request but is not shown.
        Print("request 0xA106: user \"%s\", text \"%s\", %zu bytes of XML: %s\n", Field(user, 64).c_str(),
              device.c_str(), xmlLength, xml.c_str());
        for (int i = 1; i <= replies; ++i) {
            const std::string reply = "<?xml version=\"1.0\" encoding=\"GB2312\"?><Host><DevId>" + device +
                                      "</DevId><Part>" + std::to_string(i) + "/" + std::to_string(replies) +
                                      "</Part><Err>ERR|00</Err></Host>";
            WriteAll(fd, MakeFrame(0xA106, reply));
        }
        Print("answered with %d reply frame%s\n", replies, replies == 1 ? "" : "s");
    }
    close(fd);
}

int ParamServer(uint16_t port, int replies) {
    int listener = Listen(port);
    for (;;) {
        int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::thread(ServeParamConnection, fd, replies).detach();
    }
}

int Usage(const char* program) {
    fprintf(stderr, "usage: %s param-server --port P [--replies N]\n", program);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage(argv[0]);
    const std::string mode = argv[1];
    int port = 0, replies = 2;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--port")
            port = atoi(argv[i + 1]);
        else if (option == "--replies")
            replies = atoi(argv[i + 1]);
        else
            return Usage(argv[0]);
    }
    if (mode == "param-server" && port >= 0 && port <= 65535 && replies >= 1)
        return ParamServer(uint16_t(port), replies);
    return Usage(argv[0]);
}
