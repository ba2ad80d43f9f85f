/*
 * Packs the two parameter parts into one file of fixed layout and unpacks them again. Write
 * commits only after the header and both parts went out in full; Read checks size and header
 * before it touches either buffer.
 */
#include "ParamFile.h"

#include <QFile>
#include <QSaveFile>

#include <cstring>

namespace ParamFile {

bool Write(const CString& path, const uint8_t* system, const uint8_t* smartHome) {
    if (!system || !smartHome || path.IsEmpty()) return false;
    QSaveFile file(path.ToQString());
    // Where no temporary file can be made beside it, the file is written in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const bool written = file.write(kHeader, qint64(kHeaderSize)) == qint64(kHeaderSize) &&
                         file.write(reinterpret_cast<const char*>(system), qint64(kParamExportPartOne)) ==
                             qint64(kParamExportPartOne) &&
                         file.write(reinterpret_cast<const char*>(smartHome), qint64(kParamExportPartTwo)) ==
                             qint64(kParamExportPartTwo);
    if (!written) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool Read(const CString& path, uint8_t* system, uint8_t* smartHome) {
    if (!system || !smartHome || path.IsEmpty()) return false;
    QFile file(path.ToQString());
    if (!file.open(QIODevice::ReadOnly) || file.size() != qint64(kSize)) return false;
    const QByteArray bytes = file.read(qint64(kSize));
    // The read can still come up short after the size check, so the length is tested before the
    // header bytes are compared.
    if (bytes.size() != int(kSize) || std::memcmp(bytes.constData(), kHeader, kHeaderSize) != 0) return false;
    // The caller's buffers must hold 101376 bytes for the system part and 131684 for the
    // smart-home part.
    std::memcpy(system, bytes.constData() + kSystemAt, kParamExportPartOne);
    std::memcpy(smartHome, bytes.constData() + kSmartHomeAt, kParamExportPartTwo);
    return true;
}

}  // namespace ParamFile
