#pragma once
// Reads export files back with a real spreadsheet program: LibreOffice converts them to UTF-8 CSV
// in one run, which is parsed into rows of cells.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace libreoffice_reader {

// One CSV record per line (the export files hold no line breaks inside cells).
inline QList<QStringList> ParseCsv(const QByteArray& bytes) {
    QList<QStringList> rows;
    for (const QString& line : QString::fromUtf8(bytes).split('\n', Qt::SkipEmptyParts)) {
        QStringList cells;
        QString cell;
        bool quoted = false;
        for (int i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (quoted) {
                if (c == '"' && i + 1 < line.size() && line.at(i + 1) == '"') {
                    cell += '"';
                    ++i;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    cell += c;
                }
            } else if (c == '"') {
                quoted = true;
            } else if (c == ',') {
                cells << cell;
                cell.clear();
            } else if (c != '\r') {
                cell += c;
            }
        }
        cells << cell;
        rows << cells;
    }
    return rows;
}

// Converts the files into "<work>/csv/<base name>.csv" with a private profile under work, so that
// other LibreOffice runs on the machine do not meet this one. False (and the program's output in
// *output) when LibreOffice is missing or fails.
inline bool ConvertToCsv(const QStringList& files, const QString& work, QByteArray* output) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        *output = "LibreOffice (libreoffice-calc-nogui, installed by scripts/setup.sh) is missing";
        return false;
    }
    QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                          QStringLiteral("-env:UserInstallation=file://") + work + QStringLiteral("/profile"),
                          // The extension says ".xls"; the text is XML Spreadsheet 2003.
                          QStringLiteral("--infilter=MS Excel 2003 XML"),
                          QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"),
                          QStringLiteral("--outdir"), work + QStringLiteral("/csv")};
    arguments << files;
    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.start(soffice, arguments);
    const bool finished = office.waitForFinished(200000);
    *output = office.readAll();
    return finished && office.exitStatus() == QProcess::NormalExit && office.exitCode() == 0;
}

// The rows of one converted file; empty when it was not converted.
inline QList<QStringList> CsvRows(const QString& work, const QString& file) {
    QFile csv(work + QStringLiteral("/csv/") + QFileInfo(file).completeBaseName() + QStringLiteral(".csv"));
    return csv.open(QIODevice::ReadOnly) ? ParseCsv(csv.readAll()) : QList<QStringList>();
}

}  // namespace libreoffice_reader
