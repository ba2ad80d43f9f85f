/*
 * Keeps the table of function pointers through which Norrim is called. It starts with Norrim's
 * exports when TARSEL_HAVE_NORRIM is defined, otherwise with recorders that append one text line
 * per call to a shared list; the recorders can also be switched in at run time. Changing the table
 * leaves lines already recorded in place until they are cleared.
 */
#include "NorrimCalls.h"

#include <QDebug>

#ifdef TARSEL_HAVE_NORRIM
#include "Norrim/Norrim.h"
#include "platform/TextCodec.h"

#include <string>
#endif

namespace {

QStringList& Recorded() {
    static QStringList calls;
    return calls;
}

void RecordSetLangFile(int language) {
    Recorded() << QStringLiteral("INIT_SetLangFile(%1)").arg(language);
    qDebug().noquote() << Recorded().last();
}

void RecordVelmarDialog(char* devId, int mode, int deviceInfo) {
    // The information word is cast to unsigned and padded to eight hex digits: 255 is recorded as
    // 000000ff and -1 as ffffffff.
    Recorded() << QStringLiteral("INIT_VelmarDialog(%1,%2,%3)")
                      .arg(QString::fromUtf8(devId ? devId : ""))
                      .arg(mode)
                      .arg(uint32_t(deviceInfo), 8, 16, QLatin1Char('0'));
    qDebug().noquote() << Recorded().last();
}

NorrimCalls StartCalls() {
    NorrimCalls calls;
#ifdef TARSEL_HAVE_NORRIM
    calls.setLangFile = [](int language) { INIT_SetLangFile(language); };
    calls.velmarDialog = [](char* devId, int mode, int deviceInfo) {
        // Norrim reads the id in the ANSI code page (GBK), as the platform carries device ids.
        std::string gbk = platform::Utf8ToGbk(devId ? devId : "");
        INIT_VelmarDialog(gbk.data(), mode, deviceInfo);
    };
#else
    calls.setLangFile = &RecordSetLangFile;
    calls.velmarDialog = &RecordVelmarDialog;
#endif
    return calls;
}

} // namespace

NorrimCalls& norrimCalls() {
    static NorrimCalls calls = StartCalls();
    return calls;
}

void ResetNorrimCalls() { norrimCalls() = StartCalls(); }

void UseNorrimCallRecorder() {
    norrimCalls().setLangFile = &RecordSetLangFile;
    norrimCalls().velmarDialog = &RecordVelmarDialog;
}

QStringList RecordedNorrimCalls() { return Recorded(); }
void ClearRecordedNorrimCalls() { Recorded().clear(); }
