// Opens the alarm-host window for one device of the simulated platform, on either road:
//   zeltara_harness --transport 0|1 --device ID [--english]
// The platform runs in the process (the world of TARSEL_WORLD, else the demo world); transport 0
// goes to its loopback alarm server through Halvik, transport 1 through Ostrel. Without --device the
// first alarm host of the world is taken. Returns when the window is closed.
#include "Zeltara/Zeltara.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

#include "platform/TextCodec.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Opens the alarm-host window over the simulated platform.");
    parser.addHelpOption();
    const QCommandLineOption transport("transport", "0: through the alarm server, 1: through the platform.", "0|1", "1");
    const QCommandLineOption device("device", "The alarm host's device id.", "ID");
    const QCommandLineOption english("english", "English texts.");
    parser.addOptions({transport, device, english});
    parser.process(app);

    if (OSTREL_Init() != 1) {
        std::fprintf(stderr, "the simulated platform did not start\n");
        return 1;
    }
    const int port = pembrook::StartAlarmServer(0);
    std::string id = parser.value(device).toStdString();
    if (id.empty()) {
        const auto hosts = pembrook::AlarmHostIds();
        if (hosts.empty()) {
            std::fprintf(stderr, "the world has no alarm host\n");
            return 1;
        }
        id = hosts.front();
    }
    std::string gbkId = platform::Utf8ToGbk(id);
    char host[] = "127.0.0.1";
    std::printf("alarm host %s, transport %s, alarm server 127.0.0.1:%d\n", id.c_str(),
                qPrintable(parser.value(transport)), port);
    INIT_SetAlarmLangFile(parser.isSet(english) ? 1 : 0);
    INIT_NewOldVelmar(gbkId.data(), host, port, parser.value(transport).toInt(), 0x60000000);
    pembrook::StopAlarmServer();
    OSTREL_UnInit();
    return 0;
}
