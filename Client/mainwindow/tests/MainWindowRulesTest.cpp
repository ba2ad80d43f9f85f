/*
 * Checks the main window's rules (alarm codes, arm bits, tree headers, alarm position, view
 * templates), the start and stop of two outside modules, and the request text handed over through
 * shared memory, all without showing a window. Where a slot has a partner ending in _data, the
 * partner fills named rows and the slot runs once per row, so the column names and types must
 * match its QFETCH lines. The hand-off checks write through PlayerHandoff and read the segment
 * back through an attachment of their own.
 */
#include "MainWindowRules.h"
#include "OutsideModules.h"
#include "PlayerHandoff.h"

#include "Ostrel/OstrelRecords.h"

#include "Quillon.h"
#include "Sarnak.h"

#include <QSharedMemory>
#include <QUuid>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {
QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// A segment key no other test run uses.
QString UniqueKey()
{
    return "QPICThread-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Attaches separately from the writer, so it sees what another process would see. A failed attach
// gives a marker text, which makes the comparison in the caller fail with a readable value.
QByteArray SegmentText(const QString& key)
{
    QSharedMemory reader(key);
    if (!reader.attach(QSharedMemory::ReadOnly))
        return "<no segment>";
    reader.lock();
    // Without a length the constructor copies up to the first NUL, so the writer must terminate
    // its text. The copy is made under the lock and outlives the attachment.
    const QByteArray text(static_cast<const char*>(reader.constData()));
    reader.unlock();
    return text;
}
}  // namespace

class MainWindowRulesTest : public QObject
{
    Q_OBJECT
private slots:
    // The code is the run of digits at the start: "3401-zone" gives 3401, while "E130" and "" give
    // 0. The bits column only counts in rows whose armState is true.
    void eventCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("armState");
        QTest::addColumn<quint64>("bits");
        QTest::addColumn<QString>("soundKey");
        QTest::newRow("disarmed") << "1401" << 1401 << true << quint64(0) << "Alarm/strCFSound";
        QTest::newRow("armed away") << "3401" << 3401 << true << quint64(2) << "Alarm/strWCBFSound";
        QTest::newRow("at home") << "3441" << 3441 << true << quint64(4) << "Alarm/strZJBFSound";
        QTest::newRow("at home, other code") << "3456" << 3456 << true << quint64(4) << "Alarm/strZJBFSound";
        QTest::newRow("ordinary") << "1130" << 1130 << false << quint64(0) << "Alarm/strAlarmSound";
        QTest::newRow("trailing text") << "3401-zone" << 3401 << true << quint64(2) << "Alarm/strWCBFSound";
        QTest::newRow("no digits") << "E130" << 0 << false << quint64(0) << "Alarm/strAlarmSound";
        QTest::newRow("empty") << "" << 0 << false << quint64(0) << "Alarm/strAlarmSound";
    }

    void eventCodes()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(bool, armState);
        QFETCH(quint64, bits);
        QFETCH(QString, soundKey);
        QCOMPARE(MainWindowRules::AlarmEventCode(text), code);
        // A start value that no row expects shows that the output stays untouched when the call
        // returns false. Zero could not show this, because 1401 returns true and sets 0.
        quint64 armBits = 0xFFFF;
        QCOMPARE(MainWindowRules::ArmBitsOfAlarm(code, &armBits), armState);
        if (armState)
            QCOMPARE(armBits, bits);
        else
            QCOMPARE(armBits, quint64(0xFFFF));
        QString sound, enable;
        MainWindowRules::AlarmSoundKeys(code, &sound, &enable);
        QCOMPARE(sound, soundKey);
        QCOMPARE(enable, soundKey + "Enable");
    }

    // Each subsystem has two bits of its own: at index i, state 3 sets 2 << 2i and state 2 sets 4
    // << 2i. So {3, 2, 1, 0} gives 2 from index 0 and 4 << 2 = 16 from index 1. Other states, -1
    // included, add nothing.
    void subsystemArmBits_data()
    {
        QTest::addColumn<QVector<int>>("states");
        QTest::addColumn<quint64>("bits");
        QTest::newRow("3 2 1 0") << QVector<int>{3, 2, 1, 0} << quint64(2 | 16);
        QTest::newRow("all away") << QVector<int>{3, 3, 3, 3} << quint64(2 | 8 | 32 | 128);
        QTest::newRow("all home") << QVector<int>{2, 2, 2, 2} << quint64(4 | 16 | 64 | 256);
        QTest::newRow("none") << QVector<int>{0, 1, 4, -1} << quint64(0);
    }

    void subsystemArmBits()
    {
        QFETCH(QVector<int>, states);
        QFETCH(quint64, bits);
        // Only a bare pointer is passed, with no length, so keep four states in each row.
        QCOMPARE(MainWindowRules::ArmBitsOfSubsystems(states.constData()), bits);
        QCOMPARE(bits & ~MainWindowRules::kArmBitsMask, quint64(0));
    }

    // The flags combine: 5 is 1 | 4 and 10 is 2 | 8. Flag 4 or 8 alone counts 0 devices, but with
    // an online or offline flag the count of that state returns. Flag 5 still has the plain title,
    // while 10 keeps the offline one.
    void treeHeaders_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("header");
        // 30 devices: 12 online, 15 offline with a word of 0, 3 without any word.
        QTest::newRow("all") << 0 << Utf8("所有设备[12/30]");
        QTest::newRow("online only") << 1 << Utf8("所有在线设备[12/30]");
        QTest::newRow("offline only") << 2 << Utf8("所有离线设备[15/30]");
        QTest::newRow("others' shares") << 4 << Utf8("所有设备[0/30]");
        QTest::newRow("my shares") << 8 << Utf8("所有设备[0/30]");
        QTest::newRow("online in others' shares") << 5 << Utf8("所有设备[12/30]");
        QTest::newRow("offline in my shares") << 10 << Utf8("所有离线设备[15/30]");
    }

    void treeHeaders()
    {
        QFETCH(int, flags);
        QFETCH(QString, header);
        QStringList ids;
        QHash<QString, quint64> words;
        for (int i = 0; i < 30; ++i) {
            const QString id = QString("DEV%1").arg(i);
            ids << id;
            if (i < 12)
                words[id] = i == 0 ? (1ull << 12) : 1;  // a non-zero word counts, whatever its bits
            else if (i < 27)
                words[id] = 0;
        }
        // Returning false means that no word is known. Devices 27 to 29 take this path and count
        // as neither online nor offline, so 12 + 15 makes 27 of the 30.
        const QString text = MainWindowRules::TreeHeaderText(flags, ids, [&](const QString& id, quint64* word) {
            if (!words.contains(id))
                return false;
            *word = words.value(id);
            return true;
        });
        QCOMPARE(text, header);
    }

    void alarmPositionFromTheAccountBlock()
    {
        // The double at 4200 goes to the float at 744, the one at 4208 to the float at 740.
        auto alarm = std::make_unique<_ALARM_INFO>();
        std::memset(alarm.get(), 0, sizeof(_ALARM_INFO));
        char* bytes = reinterpret_cast<char*>(alarm.get());
        // Both values have an exact float form, so narrowing them from double loses nothing.
        const double at4200 = 113.25, at4208 = 22.5;
        std::memcpy(bytes + 4200, &at4200, sizeof at4200);
        std::memcpy(bytes + 4208, &at4208, sizeof at4208);
        MainWindowRules::CopyAlarmPosition(alarm.get());
        float at744 = 0, at740 = 0;
        std::memcpy(&at744, bytes + 744, sizeof at744);
        std::memcpy(&at740, bytes + 740, sizeof at740);
        QCOMPARE(at744, 113.25f);
        QCOMPARE(at740, 22.5f);
    }

    void viewTemplates()
    {
        // Only texts with exactly five fields survive, in their given order: "9@3@3" has three and
        // the "16" entry has six, so both drop out. "x@1@1@0@0" stays, with its first field as the
        // name and 0 as the number.
        const auto templates = MainWindowRules::ViewTemplates(
            {"4@2@2@0@0", "9@3@3", "16@4@4@0@0@1", "x@1@1@0@0", "6@3@2@1@1"});
        QCOMPARE(templates.size(), 3);
        QCOMPARE(templates[0].first, Utf8("4窗口"));
        QCOMPARE(templates[0].second, 4);
        QCOMPARE(templates[1].first, Utf8("x窗口"));
        QCOMPARE(templates[1].second, 0);
        QCOMPARE(templates[2].second, 6);
        QVERIFY(MainWindowRules::ViewTemplates({}).isEmpty());
    }

    // The match is exact and case-sensitive, so "ZH-CN.qm" gets 1 like English and the empty name.
    void outsideModuleLanguage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("code");
        QTest::newRow("chinese") << "zh-CN.qm" << 0;
        QTest::newRow("thai") << "th.qm" << 0;
        QTest::newRow("capital letters") << "ZH-CN.qm" << 1;
        QTest::newRow("english") << "en.qm" << 1;
        QTest::newRow("empty") << "" << 1;
    }

    void outsideModuleLanguage()
    {
        QFETCH(QString, file);
        QFETCH(int, code);
        QCOMPARE(OutsideModules::LanguageCode(file), code);
    }

    // The inner braces end the object's life before the second pair of checks. Start returns 0
    // when the module already runs and 1 when this call starts it, so the later checks start both
    // again and the Stop calls must follow.
    void outsideModulesRunWhileTheWindowLives()
    {
        {
            OutsideModules modules("zh-CN.qm");
            QCOMPARE(QLAPI_Start(), 0);  // already running
            QCOMPARE(SKAPI_Start(), 0);
        }
        QCOMPARE(QLAPI_Start(), 1);  // stopped with the window
        QCOMPARE(SKAPI_Start(), 1);
        QLAPI_Stop();
        SKAPI_Stop();
    }

    void playerRequestText_data()
    {
        QTest::addColumn<QString>("deviceId");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("channel 3") << "DEV0001" << 3 << QByteArray("DEV0001_3");
        QTest::newRow("channel 12") << "DEV0001" << 12 << QByteArray("DEV0001_12");
        // Two characters of three bytes each. The underscore is no hex digit, so it ends the last
        // escape.
        QTest::newRow("utf-8 id") << Utf8("门口") << 0 << QByteArray("\xe9\x97\xa8\xe5\x8f\xa3_0");
        // The full text would be 2002 bytes. 1023 are kept, leaving room for the NUL in 1024, and
        // the channel suffix is lost.
        QTest::newRow("cut to the segment") << QString(2000, 'A') << 1 << QByteArray(1023, 'A');
    }

    void playerRequestText()
    {
        QFETCH(QString, deviceId);
        QFETCH(int, channel);
        QFETCH(QByteArray, text);
        const QString key = UniqueKey();
        PlayerHandoff handoff(key);
        QVERIFY(handoff.IsAttached());
        // This request takes 27 bytes. Writing the 9 bytes of "DEV0001_3" over it without a NUL
        // would leave the last 18 readable.
        QVERIFY(handoff.CallPlayer("LONG-PREVIOUS-REQUEST-ID", 15));
        QVERIFY(handoff.CallPlayer(deviceId, channel));
        QCOMPARE(SegmentText(key), text);  // NUL-terminated: nothing of the longer request remains
    }

    // Writing from both sides shows that the two objects share one segment and that the latest
    // request replaces the one before.
    void secondProgramCopySharesTheSegment()
    {
        const QString key = UniqueKey();
        PlayerHandoff first(key);
        QVERIFY(first.IsAttached());
        PlayerHandoff second(key);
        QVERIFY(second.IsAttached());
        QVERIFY(second.CallPlayer("DEV0002", 1));
        QCOMPARE(SegmentText(key), QByteArray("DEV0002_1"));
        QVERIFY(first.CallPlayer("DEV0001", 2));
        QCOMPARE(SegmentText(key), QByteArray("DEV0001_2"));
    }

    void defaultSegmentIsTheOneThePlayerReads()
    {
        QSharedMemory probe;
        PlayerHandoff handoff;
        // Setting the key does not attach. The attach comes after the hand-off is built because it
        // needs an existing segment.
        probe.setKey("QPICThread");
        QVERIFY(probe.attach(QSharedMemory::ReadOnly));
        // The system may round a segment up to whole pages, so the size is a lower bound.
        QCOMPARE(probe.size() >= PlayerHandoff::kSegmentSize, true);
    }
};

QTEST_MAIN(MainWindowRulesTest)
#include "MainWindowRulesTest.moc"
