/*
 * Runs a small HTTP server on the loopback interface that draws bitmap pictures on request. Start
 * opens the listener and runs the io_context on a single background thread, where Accept hands
 * each socket to its own Connection. A Connection reads the request head, passes its first line to
 * Respond and writes the answer back, then closes. Respond, Picture and ConfiguredPort are static
 * and touch no server state, so they also work while nothing is listening. Start and Stop share
 * one mutex, and a non-null io is the sign that the server is running.
 */
#include "PictureServer.h"

#include <asio.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "Pembrook/PembrookControl.h"
#include "platform/IniFile.h"
#include "platform/ModulePath.h"

namespace pembrook {
namespace {

constexpr int kDefaultPort = 50095;
constexpr int kWidth = 640;
constexpr int kHeight = 360;
// Caps the read buffer of a connection. A request head that fills it without a blank line ends the
// read with an error, and the connection closes without an answer.
constexpr size_t kRequestLimit = 8192;

// 5 x 7 glyphs, one byte per row, the leftmost column in bit 4.
struct Glyph {
    char c;
    uint8_t rows[7];
};
// Read each number as five pixels. In 'T', 31 is 11111, the full top bar, and 4 is 00100, the stem
// in the middle column.
constexpr Glyph kGlyphs[] = {
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},
    {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},
    {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
    {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {28, 18, 17, 17, 17, 18, 28}},
    {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
    {'I', {14, 4, 4, 4, 4, 4, 14}},      {'J', {7, 2, 2, 2, 2, 18, 12}},
    {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}},
    {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}},
    {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
    {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},
    {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},
    {'-', {0, 0, 0, 31, 0, 0, 0}},       {'_', {0, 0, 0, 0, 0, 0, 31}},
};

// Lower case is drawn with the capital's glyph. Characters outside the table give null, which the
// caller must check.
const Glyph* FindGlyph(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const Glyph& glyph : kGlyphs)
        if (glyph.c == c) return &glyph;
    return nullptr;
}

// Appends the lowest byte first, as BMP headers need: 54 written in 4 bytes becomes 54, 0, 0, 0.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Names of pictures: letters, digits, "-" and "_", at most 64.
bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        // Neither '/' nor '.' passes, so a name that still holds a path separator is refused.
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
                        c == '_';
        if (!ok) return false;
    }
    return true;
}

// The body may be binary: its length comes from size(), so zero bytes within a picture are counted
// and sent.
std::string Answer(int status, const char* reason, const std::string& type, const std::string& body) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    head += "Content-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n\r\n";
    return head + body;
}

// Owns one socket for one request and one answer. No list of connections is kept; the pending
// handlers hold the object alive through shared_from_this, so it must be created with make_shared
// before Start is called.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(asio::ip::tcp::socket socket, asio::io_context& io)
        : socket_(std::move(socket)), timer_(io), buffer_(kRequestLimit) {}

    void Start() {
        auto self = shared_from_this();
        // The timer is not cancelled when the request has arrived, so these five seconds cover the
        // writing of the answer too.
        timer_.expires_after(std::chrono::seconds(5));
        timer_.async_wait([self](const asio::error_code& error) {
            // Cancelling the timer also calls this handler, but with an error; only a real expiry
            // closes the connection.
            if (!error) self->Close();
        });
        asio::async_read_until(socket_, buffer_, "\r\n\r\n", [self](const asio::error_code& error, size_t) {
            if (error) {
                self->Close();
                return;
            }
            std::istream in(&self->buffer_);
            std::string line;
            std::getline(in, line);
            // getline splits at the line feed and leaves the carriage return of the HTTP line
            // ending in place.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Kept in a member because asio::buffer only refers to the text, which must live until
            // the write has completed.
            self->answer_ = PictureServer::Respond(line);
            asio::async_write(self->socket_, asio::buffer(self->answer_),
                              [self](const asio::error_code&, size_t) { self->Close(); });
        });
    }

private:
    // May run twice, for instance when the timer closes the socket and the aborted read then
    // reports its error. Socket errors are therefore ignored. Cancelling the timer lets its
    // handler finish and drop its reference to the connection.
    void Close() {
        asio::error_code ignored;
        timer_.cancel();
        socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }

    asio::ip::tcp::socket socket_;
    asio::steady_timer timer_;
    asio::streambuf buffer_;
    std::string answer_;
};

} // namespace

struct PictureServer::Impl {
    std::mutex mutex;  // Start and Stop
    // Declared before the acceptor, so it is destroyed after the acceptor that uses it.
    std::unique_ptr<asio::io_context> io;
    std::unique_ptr<asio::ip::tcp::acceptor> acceptor;
    std::thread thread;
    // Atomic so that Port can read it without taking the mutex.
    std::atomic<int> port{0};

    // Each accepted socket starts a Connection and then arms the next accept, so one accept is
    // pending at a time.
    void Accept() {
        acceptor->async_accept([this](const asio::error_code& error, asio::ip::tcp::socket socket) {
            if (error) return;  // closed by Stop
            std::make_shared<Connection>(std::move(socket), *io)->Start();
            Accept();
        });
    }

    // Needs io to exist. Each step runs only if the one before it succeeded. On failure the
    // acceptor is dropped, so Start can call this again with another port.
    bool Listen(int wanted) {
        asio::error_code error;
        const asio::ip::tcp::endpoint at(asio::ip::address_v4::loopback(), static_cast<unsigned short>(wanted));
        acceptor = std::make_unique<asio::ip::tcp::acceptor>(*io);
        acceptor->open(at.protocol(), error);
        if (!error) acceptor->set_option(asio::ip::tcp::acceptor::reuse_address(true), error);
        if (!error) acceptor->bind(at, error);
        if (!error) acceptor->listen(asio::socket_base::max_listen_connections, error);
        if (error) {
            acceptor.reset();
            return false;
        }
        // Read back from the socket because a wanted port of 0 lets the system choose the number.
        port = acceptor->local_endpoint().port();
        return true;
    }
};

PictureServer::PictureServer() : impl_(std::make_unique<Impl>()) {}
PictureServer::~PictureServer() { Stop(); }

PictureServer& PictureServer::Instance() {
    static PictureServer server;
    return server;
}

bool PictureServer::Start(int port) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // A second Start succeeds without looking at its port argument; Port tells which one is in
    // use.
    if (impl_->io) return true;
    impl_->io = std::make_unique<asio::io_context>();
    if (!impl_->Listen(port)) {
        std::fprintf(stderr, "Pembrook: picture port %d is taken; a free port serves the pictures\n", port);
        // The second attempt asks for any free port. It is skipped when the first attempt already
        // did so.
        if (port == 0 || !impl_->Listen(0)) {
            impl_->io.reset();
            return false;
        }
    }
    // Must come before the thread starts: run returns as soon as there is no pending work, and
    // this accept is that work.
    impl_->Accept();
    impl_->thread = std::thread([io = impl_->io.get()] { io->run(); });
    return true;
}

void PictureServer::Stop() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (!impl_->io) return;
    // The order matters: stop makes run return, join waits until no handler can be running, and
    // only then may the acceptor and the io_context they use be destroyed. The port goes back to 0
    // last.
    impl_->io->stop();
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_->acceptor.reset();
    impl_->io.reset();
    impl_->port = 0;
}

int PictureServer::Port() const { return impl_->port; }

// The environment variable wins over the ini file. If it is set but unusable, the default is
// returned at once and the ini file is not read.
int PictureServer::ConfiguredPort() {
    auto parse = [](const std::string& text, int* out) {
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        // The whole text must be a number: "80x" stops at 'x' and fails. Empty text needs its own
        // test, because strtol would leave end on the terminator and return 0. On failure the
        // output is left untouched.
        if (text.empty() || *end != '\0' || value < 0 || value > 65535) return false;
        *out = static_cast<int>(value);
        return true;
    };
    int port = kDefaultPort;
    if (const char* fromEnvironment = std::getenv(kPicturePortVariable)) {
        if (parse(fromEnvironment, &port)) return port;
        return kDefaultPort;
    }
    const std::string folder = platform::ModuleFolder(reinterpret_cast<const void*>(&PictureServer::Instance));
    platform::IniFile settings;
    if (settings.Load(folder + "/Pembrook.ini") && parse(settings.GetString("Pictures", "port"), &port))
        return port;
    return kDefaultPort;
}

std::vector<uint8_t> PictureServer::Picture(const std::string& name, const std::string& folder) {
    // A dark scene with a light band, the name written large in it, as a camera would overlay it.
    unsigned hash = 2166136261u;
    // An FNV-1a hash over folder and name picks the tint, so the same pair gives the same picture
    // each time. Unsigned overflow simply wraps.
    for (char c : folder + "/" + name) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 3];
            // Runs from 40 in the top left corner to 99 in the bottom right. With the largest
            // tint, 63 for blue, it reaches 162, so the byte cannot overflow.
            const int shade = 40 + (x + y) * 60 / (kWidth + kHeight);
            p[0] = static_cast<uint8_t>(shade + (hash & 0x3F));          // blue
            p[1] = static_cast<uint8_t>(shade + ((hash >> 6) & 0x1F));   // green
            p[2] = static_cast<uint8_t>(shade + ((hash >> 11) & 0x1F));  // red
            if (y > 130 && y < 230) p[0] = p[1] = p[2] = 225;
        }
    }
    const int scale = 8;
    const int advance = 6 * scale;
    // At 48 pixels a letter, (640 - 20) / 48 lets 12 letters fit; longer names are cut. Twelve
    // letters take 576 pixels and start at x = 32, so the drawing below stays inside the picture
    // without bounds checks.
    const int count = static_cast<int>(std::min<size_t>(name.size(), static_cast<size_t>((kWidth - 20) / advance)));
    int left = (kWidth - count * advance) / 2;
    // Gives 152, so the 56-pixel-high letters cover rows 152 to 207, within the light band.
    const int top = 180 - 7 * scale / 2;
    for (int i = 0; i < count; ++i, left += advance) {
        const Glyph* glyph = FindGlyph(name[static_cast<size_t>(i)]);
        // The loop header still advances left, so an unknown character leaves a gap.
        if (!glyph) continue;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col) {
                if (!((glyph->rows[row] >> (4 - col)) & 1)) continue;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) {
                        const int x = left + col * scale + dx, y = top + row * scale + dy;
                        uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 3];
                        p[0] = 30;
                        p[1] = 30;
                        p[2] = 200;
                    }
            }
    }
    std::vector<uint8_t> bmp;
    const uint32_t imageBytes = static_cast<uint32_t>(pixels.size());
    bmp.reserve(54 + imageBytes);
    // The header takes 54 bytes, a 14-byte file header and a 40-byte info header. The order and
    // width of these writes are the format itself. The positive height declares bottom-up rows.
    bmp.push_back('B');
    bmp.push_back('M');
    PutLe(bmp, 54 + imageBytes, 4);
    PutLe(bmp, 0, 4);
    PutLe(bmp, 54, 4);
    PutLe(bmp, 40, 4);
    PutLe(bmp, kWidth, 4);
    PutLe(bmp, kHeight, 4);
    PutLe(bmp, 1, 2);
    PutLe(bmp, 24, 2);
    PutLe(bmp, 0, 4);
    PutLe(bmp, imageBytes, 4);
    PutLe(bmp, 2835, 4);
    PutLe(bmp, 2835, 4);
    PutLe(bmp, 0, 4);
    PutLe(bmp, 0, 4);
    // Rows run bottom-up in the file; 640 x 3 bytes needs no padding.
    for (int y = kHeight - 1; y >= 0; --y) {
        const auto* row = &pixels[static_cast<size_t>(y) * kWidth * 3];
        bmp.insert(bmp.end(), row, row + kWidth * 3);
    }
    return bmp;
}

std::string PictureServer::Respond(const std::string& requestLine) {
    // "GET /alarm/<name>.bmp HTTP/1.1"
    const size_t firstSpace = requestLine.find(' ');
    // Without any space, firstSpace + 1 wraps to 0 and this search finds nothing either, so the
    // test below catches both cases.
    const size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos)
        return Answer(400, "Bad Request", "text/plain", "bad request\n");
    if (requestLine.compare(0, firstSpace, "GET") != 0)
        return Answer(405, "Method Not Allowed", "text/plain", "only GET\n");
    std::string path = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    const size_t query = path.find('?');
    if (query != std::string::npos) path.resize(query);
    // A folder that answers every path, as a careless or hostile service would: clients must take
    // care of what such an address names.
    if (path.compare(0, 6, "/open/") == 0) {
        const std::vector<uint8_t> picture = Picture("OPEN");
        return Answer(200, "OK", "image/bmp", std::string(picture.begin(), picture.end()));
    }
    const std::string prefix = "/alarm/";
    const std::string suffix = ".bmp";
    // The strict size test demands at least one character between prefix and suffix, and keeps the
    // suffix offset from going below zero. "/alarm/.bmp" falls through to 404.
    if (path.size() > prefix.size() + suffix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
        // "<name>.bmp", or "<folder>/<name>.bmp": a picture of that name kept in another folder of
        // the service, drawn in other colours.
        const std::string relative = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
        // Splits at the first slash only: "a/b/c" gives folder "a" and name "b/c", which ValidName
        // refuses.
        const size_t slash = relative.find('/');
        const std::string folder = slash == std::string::npos ? std::string() : relative.substr(0, slash);
        const std::string name = slash == std::string::npos ? relative : relative.substr(slash + 1);
        if (ValidName(name) && (folder.empty() || ValidName(folder))) {
            const std::vector<uint8_t> picture = Picture(name, folder);
            return Answer(200, "OK", "image/bmp", std::string(picture.begin(), picture.end()));
        }
    }
    return Answer(404, "Not Found", "text/plain", "no such picture\n");
}

} // namespace pembrook
