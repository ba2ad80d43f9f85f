#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pembrook {

// The platform's alarm-picture service: a small HTTP server on 127.0.0.1 that answers
// GET /alarm/<name>.bmp (or /alarm/<folder>/<name>.bmp) with a picture drawn for that name (a
// snapshot stand-in), GET /open/<anything> with a picture whatever the path names (a service that
// answers every address), anything else with 404. One thread; each connection gets 5 s to send its request.
class PictureServer {
public:
    static PictureServer& Instance();

    // Listens on port (0: a free port); when the port is taken, on a free one instead. False when
    // nothing could be opened.
    bool Start(int port);
    void Stop();
    // The port listened on; 0 while stopped.
    int Port() const;

    // The port asked for by the environment, Pembrook.ini or the default.
    static int ConfiguredPort();
    // The picture served for a name in a folder of the service (a 24-bit BMP).
    static std::vector<uint8_t> Picture(const std::string& name, const std::string& folder = std::string());
    // The answer to one request (status line, headers and body), for a request's first line.
    static std::string Respond(const std::string& requestLine);

private:
    PictureServer();
    ~PictureServer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace pembrook
