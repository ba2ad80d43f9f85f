/*
 * Builds the update list from what lies in the program folder. run() hands the folder to
 * CreateUpdateXml, which gathers the files through FindFiles, drops the list itself and streams
 * one item per file into a QSaveFile. The old list is replaced only by the final commit, and the
 * outcome lands in m_bSucceeded, which has its meaning once the thread has finished.
 */
#include "QCreateUpdateXmlFileThread.h"

#include "FileMd5.h"
#include "UpdatePath.h"
#include "UpdaterPaths.h"

#include <QDir>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>

namespace {
// The version sits in a single-quoted attribute.
QString EscapeAttribute(const QString& text) {
    // One pass over the source text, so an inserted "&" is not escaped again: a&'b becomes
    // a&amp;&apos;b.
    QString escaped;
    escaped.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '\'': escaped += "&apos;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}
} // namespace

QCreateUpdateXmlFileThread::QCreateUpdateXmlFileThread(const QString& strVersion, QObject* parent)
    : QThread(parent), m_strVersion(strVersion) {}

void QCreateUpdateXmlFileThread::run() {
    m_bSucceeded = CreateUpdateXml(UpdaterPaths::ProgramFolder(), m_strVersion);
}

QFileInfoList QCreateUpdateXmlFileThread::FindFiles(const QString& folder) {
    QDir dir(folder);
    QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Unsorted);
    // A linked folder could lead back up the tree and never end the walk.
    const QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    // Recursing on absolute paths keeps each result absolute, which the prefix cut in
    // CreateUpdateXml relies on.
    for (const QFileInfo& sub : folders) files += FindFiles(sub.absoluteFilePath());
    return files;
}

bool QCreateUpdateXmlFileThread::CreateUpdateXml(const QString& programFolder, const QString& version) {
    const QString folder = QDir(programFolder).absolutePath();
    const QString listPath = folder + "/Update.xml";
    QFileInfoList files = FindFiles(folder);
    // The list never names itself: its MD5 would be that of the list it replaces.
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&](const QFileInfo& info) { return info.absoluteFilePath() == listPath; }),
                files.end());
    // A folder that holds nothing but an old Update.xml counts as empty too.
    if (files.isEmpty()) return false;

    // Written beside and renamed over the old list, so a failed write leaves the old one whole.
    QSaveFile output(listPath);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    QTextStream stream(&output);
    stream.setEncoding(QStringConverter::Utf8);
    stream << "<?xml version='1.0' encoding='UTF-8'?>\n";
    stream << "<root version='" << EscapeAttribute(version) << "'>\n";
    const QString serverFolder = "Client/" + version;
    for (const QFileInfo& info : files) {
        const QString absolute = info.absoluteFilePath();
        // With folder "/opt/app" (8 characters) and version "6.0.0", "/opt/app/bin/x" is cut to
        // "/bin/x" and listed as "Client/6.0.0/bin/x".
        const QString listed = serverFolder + absolute.mid(folder.size());
        stream << "<item><size>" << info.size() << "</size><path>" << EncodeUpdatePath(listed) << "</path><md5>"
               << FileMd5(absolute) << "</md5></item>\n";
    }
    stream << "</root>\n";
    // The stream buffers its text; without the flush a failed write could go unnoticed by the
    // status test.
    stream.flush();
    if (stream.status() != QTextStream::Ok) {
        output.cancelWriting();
        return false;
    }
    return output.commit();
}
