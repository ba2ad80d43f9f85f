// Every text id the dialog libraries use must be in both language files of its library: a missing
// one leaves a label, title or message silently empty. The ids are read from the sources: every
// number from 30000 to 309999 outside comments, and the runs the code counts up from a first id.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

struct Use {
    int id;
    QString where;
};

std::vector<Use> IdsInSources(const QString& folder) {
    std::vector<Use> uses;
    static const QRegularExpression number(QStringLiteral("(?<![\\w.])(30\\d{3,4})(?![\\w.])"));
    QDirIterator it(folder, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains("/tests/") || path.contains("/fuzz/")) continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        int line = 0;
        while (!file.atEnd()) {
            ++line;
            const QString code = QString::fromUtf8(file.readLine()).section(QStringLiteral("//"), 0, 0);
            for (auto m = number.globalMatch(code); m.hasNext();)
                uses.push_back({m.next().captured(1).toInt(), QStringLiteral("%1:%2").arg(path).arg(line)});
        }
    }
    return uses;
}

QSet<int> IdsInLanguageFile(const QString& path) {
    QSet<int> ids;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return ids;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        bool isNumber = false;
        const int id = line.section('=', 0, 0).trimmed().toInt(&isNumber);
        if (isNumber && line.contains('=') && !line.section('=', 1).trimmed().isEmpty()) ids.insert(id);
    }
    return ids;
}

}  // namespace

class ZeltaraTextIdsTest : public QObject {
    Q_OBJECT

private slots:
    void everyTextIdIsInBothLanguageFiles_data() {
        QTest::addColumn<QString>("sources");
        QTest::addColumn<QString>("languageFile");
        QTest::addColumn<int>("atLeast");  // ids found: the scan itself must work
        const QString root = QStringLiteral(TARSEL_SOURCE_DIR);
        for (const char* file : {"rz_alarmChinese", "rz_alarmEnglish"})
            QTest::addRow("Zeltara, %s", file) << root + "/Zeltara" << root + "/Zeltara/resources/langs/" + file << 100;
        for (const char* file : {"rz_chinese", "rz_english"})
            QTest::addRow("Norrim, %s", file) << root + "/Norrim" << root + "/Norrim/resources/langs/" + file << 150;
    }
    void everyTextIdIsInBothLanguageFiles() {
        QFETCH(QString, sources);
        QFETCH(QString, languageFile);
        QFETCH(int, atLeast);
        std::vector<Use> uses = IdsInSources(sources);
        QSet<int> distinct;
        for (const Use& u : uses) distinct.insert(u.id);
        QVERIFY2(distinct.size() >= atLeast, qPrintable(QString::number(distinct.size())));
        if (sources.endsWith("/Zeltara")) {
            // Runs counted up from their first id: event names, time zones, switch entries, row labels.
            const struct {
                int first;
                int count;
            } runs[] = {{302550, 58}, {302620, 31}, {30112, 12}, {30126, 4}, {302511, 8}, {30192, 7}, {30202, 5}};
            for (const auto& run : runs)
                for (int k = 0; k < run.count; ++k) uses.push_back({run.first + k, QStringLiteral("a run from %1").arg(run.first)});
        }
        const QSet<int> present = IdsInLanguageFile(languageFile);
        QStringList missing;
        for (const Use& u : uses)
            if (!present.contains(u.id)) missing << QStringLiteral("%1 (%2)").arg(u.id).arg(u.where);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }
};

QTEST_GUILESS_MAIN(ZeltaraTextIdsTest)
#include "ZeltaraTextIdsTest.moc"
