// Arbitrary bytes, cut into arbitrary receives, through every reader of outside frames: the
// standard frame reader over an exact-size copy of what is buffered (so a read past it is
// caught), the parameter client's reply reader, both data-request answer readers, the server
// side's client connection (logins accepted), the alarm-server client, the stream lookup and the
// video-stream connection (every receive handed to its client whole; once stopped, answered).
#include "CAlarmServerClient.h"
#include "CGetStreamClient.h"
#include "CIOClientConn.h"
#include "CIODataRequest.h"
#include "CIOGSM.h"
#include "CIOParamClient.h"
#include "CIOParamConnection.h"
#include "CIOStreamConn.h"
#include "FrameReader.h"
#include "HalvikLibrary.h"
#include "ILogPrinter.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace halvik;

namespace {

// Receive sizes come from a small generator seeded by the input's first bytes, so that the
// same bytes are tried in many cuts.
class Cuts {
public:
    explicit Cuts(uint32_t seed) : state_(seed | 1) {}
    size_t Next(size_t rest) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        size_t size = 1 + state_ % 700;
        return size < rest ? size : rest;
    }

private:
    uint32_t state_;
};

void Replies(char*, int length, unsigned long) {
    if (length < 0)
        __builtin_trap();
}

void CALLBACK StreamData(char* data, int length, unsigned long) {
    if (length < 0 || (length > 0 && !data))
        __builtin_trap();
    volatile char last = length ? data[length - 1] : 0;
    (void)last;
}

int AcceptEveryLogin(_tagUserInfo*, char*, unsigned long) { return 0; }

// Once per process: logins succeed so that the logged-in paths run, and failures are not
// written to disk for every input.
bool Prepare() {
    HalvikLibrary& library = HalvikLibrary::Instance();
    library.Server().SetLoginCheckCallBack(&AcceptEveryLogin, 0);
    if (ILogPrinter* printer = library.Log().ReplacePrinter(kImportantLogger, nullptr))
        printer->Release();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > 200000)
        return 0;
    const uint32_t seed = uint32_t(data[0]) | uint32_t(data[1]) << 8;
    const int recordSize = 1 + data[2];
    data += 3;
    size -= 3;

    static const bool prepared = Prepare();
    (void)prepared;
    HalvikLibrary& library = HalvikLibrary::Instance();
    auto client = std::make_shared<CIOParamClient>();
    client->SetCallback(&Replies, 0);
    CIOParamConnection* param = library.ParamConnections().Take();
    param->SetClient(client);
    CIODataRequest* frames = library.DataRequests().Take();
    CIODataRequest* records = library.DataRequests().Take();
    _tagServerDataPara para{};
    para.nMode = 0;
    frames->SetDescriptor(para);
    para.nMode = 1;
    para.nRecordSize = recordSize;
    records->SetDescriptor(para);
    CIOGSM* gsm = library.GsmConnections().Take();
    CIOClientConn* lookup = library.LookupConnections().Take();
    CAlarmServerClient alarmServer(&library.Server());
    auto streamClient = std::make_shared<CGetStreamClient>();
    streamClient->SetCallback(&StreamData, 0);
    CIOStreamConn* stream = library.StreamConnections().Take();
    stream->Prepare(streamClient, "D1", 1, 0, 0, 0);
    // The second half of the receives reach a stopped stream, which answers them.
    const bool stopHalfway = seed & 1;

    std::vector<uint8_t> buffered;
    Cuts cuts(seed);
    for (size_t at = 0; at < size;) {
        const size_t n = cuts.Next(size - at);
        std::vector<uint8_t> receive(data + at, data + at + n);
        at += n;

        buffered.insert(buffered.end(), receive.begin(), receive.end());
        std::vector<uint8_t> exact(buffered);
        FrameReadResult result = ReadFrames(exact.data(), exact.size(), MagicRule::Test, [&](const FrameView& f) {
            if (f.payload + f.payloadLength > exact.data() + exact.size())
                __builtin_trap();
            volatile uint8_t last = f.payloadLength ? f.payload[f.payloadLength - 1] : 0;
            (void)last;
            return true;
        });
        if (result.consumed > exact.size())
            __builtin_trap();
        buffered.erase(buffered.begin(), buffered.begin() + long(result.consumed));

        param->ProcessReceived(receive.data(), receive.size());
        frames->ProcessReceived(receive.data(), receive.size());
        records->ProcessReceived(receive.data(), receive.size());
        gsm->ProcessReceived(receive.data(), receive.size());
        lookup->ProcessReceived(receive.data(), receive.size());
        alarmServer.ProcessReceived(receive.data(), receive.size());
        if (stopHalfway && at >= size / 2 && !stream->IsStopped())
            stream->StopStream();
        stream->ProcessReceived(receive.data(), receive.size());
    }
    param->OnClosed();
    frames->OnClosed();
    records->OnClosed();
    gsm->OnClosed();
    lookup->OnClosed();
    alarmServer.OnClosed();
    stream->StopStream();
    stream->OnClosed();
    streamClient->Close();
    client->Detach();
    return 0;
}
