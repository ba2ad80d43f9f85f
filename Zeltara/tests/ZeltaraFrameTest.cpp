// The shared pieces of the alarm-host pages without a window: the reply readers, the typed values,
// the hex texts, the locked text tables and the language file with its keys.
#include "framework/AlarmTexts.h"
#include "framework/AlarmHostTransport.h"
#include "framework/CLockedTextMap.h"
#include "framework/zv/CLanguage.h"

#include "typedxml/ReplyFields.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

// The fields of a reply, as "key=text" lines in key order; "-" when the reply has no root.
QString Fields(const QByteArray& reply, bool withList) {
    QStringList lines;
    // The pairs are collected inside the callback, since the root node is handed over only there.
    const bool parsed = ParseReply(reply.constData(), [&](const std::string&, pugi::xml_node root) {
        const FieldMap map = withList ? ReadFieldsWithList(root) : ReadFields(root);
        for (const auto& [key, text] : map.All()) lines << QString::fromStdString(key + "=" + text);
    });
    // A reply that parses but has no fields gives an empty string, which keeps it apart from the
    // dash.
    return parsed ? lines.join(';') : QStringLiteral("-");
}

QString Command(const QByteArray& reply) {
    // The dash survives only when ParseReply does not run the callback.
    QString command = QStringLiteral("-");
    ParseReply(reply.constData(), [&](const std::string& name, pugi::xml_node) { command = QString::fromStdString(name); });
    return command;
}

}  // namespace

// Qt runs a table test once per row of the slot with the same name plus _data, so the two must be
// renamed together. Each row names its columns by position, and QFETCH finds them by name.
class ZeltaraFrameTest : public QObject {
    Q_OBJECT

private slots:
    void readersMapTheCommandsFields_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("withList");
        QTest::addColumn<QString>("fields");
        // The expected text follows the map's key order, not the reply's: InDelay stands first in
        // the XML, Err first here.
        QTest::newRow("typed texts kept whole")
            << QByteArray("<Root><Host><GetSys><InDelay>S32,0,255|12</InDelay><Err>ERR|00</Err></GetSys></Host></Root>")
            << false << "Err=ERR|00;InDelay=S32,0,255|12";
        QTest::newRow("first of two names wins")
            << QByteArray("<Root><Host><GetNet><Ip>IPA,16|1.1.1.1</Ip><Ip>IPA,16|2.2.2.2</Ip></GetNet></Host></Root>")
            << false << "Ip=IPA,16|1.1.1.1";
        // Name has a child but no text of its own, so it reads as empty as Mac does, and the
        // nested x gives no field.
        QTest::newRow("empty and nested elements read empty")
            << QByteArray("<Root><Host><GetNet><Mac/><Name><x>y</x></Name></GetNet></Host></Root>") << false
            << "Mac=;Name=";
        QTest::newRow("root named otherwise")
            << QByteArray("<Reply><Host><GetTime><En>BOL|T</En></GetTime></Host></Reply>") << false << "En=BOL|T";
        // After Ln, each child of a line becomes a field named by line and child, such as L0Num,
        // and L0 itself gets no entry. Err, which follows the lines, is still read as a plain
        // field.
        QTest::newRow("structured lines after Ln")
            << QByteArray("<Root><Host><GetZone><Total>S32,0,0|2</Total><Ln>S32,0,0|2</Ln>"
                          "<L0><Pos>S32,0,0|0</Pos><Num>STR,4|1</Num></L0><L1><Pos>S32,0,0|1</Pos><Num>STR,4|2</Num></L1>"
                          "<Err>ERR|00</Err></GetZone></Host></Root>")
            << true
            << "Err=ERR|00;L0Num=STR,4|1;L0Pos=S32,0,0|0;L1Num=STR,4|2;L1Pos=S32,0,0|1;Ln=S32,0,0|2;Total=S32,0,0|2";
        // This L0 stands before Ln, so it is read as a plain field: its own text is empty and no
        // L0Pos appears.
        QTest::newRow("no lines before Ln")
            << QByteArray("<Root><Host><GetX><L0><Pos>1</Pos></L0><Ln>S32,0,0|0</Ln></GetX></Host></Root>") << true
            << "L0=;Ln=S32,0,0|0";
        // A root without a command still parses and gives no fields, unlike the unclosed XML of
        // the next row.
        QTest::newRow("no command element") << QByteArray("<Root><Host/></Root>") << false << "";
        QTest::newRow("not XML") << QByteArray("<Root><Host><GetSys>") << false << "-";
        QTest::newRow("empty text") << QByteArray("") << false << "-";
    }
    void readersMapTheCommandsFields() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, withList);
        QFETCH(QString, fields);
        QCOMPARE(Fields(reply, withList), fields);
    }

    void theCommandIsTheThirdLevel_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("command");
        QTest::newRow("Root Host command") << QByteArray("<Root><Host><SetTel/></Host></Root>") << "SetTel";
        QTest::newRow("any root name") << QByteArray("<Answer><Home><GetTime/></Home></Answer>") << "GetTime";
        // With a root but no third level the callback still runs and gets an empty name; a
        // document holding only a comment has no root, so the dash stays.
        QTest::newRow("missing level") << QByteArray("<Root><Host/></Root>") << "";
        QTest::newRow("no root") << QByteArray("<!-- nothing -->") << "-";
    }
    void theCommandIsTheThirdLevel() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, command);
        QCOMPARE(Command(reply), command);
    }

    void typedValuesAndSuccess_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("success");  // as the Err field
        // The bare 00 of the next row also reads as number 0, yet it is no success: without a bar
        // it has no value.
        QTest::newRow("ERR|00") << "ERR|00" << "00" << 0 << true;
        QTest::newRow("bare 00") << "00" << "" << 0 << false;
        QTest::newRow("ERR|01") << "ERR|01" << "01" << 1 << false;
        QTest::newRow("trailing bar") << "S32,0,255|" << "" << 0 << false;
        // A second bar leaves no value at all; neither a nor a|b comes back.
        QTest::newRow("value with a bar") << "STR,9|a|b" << "" << 0 << false;
        // The value keeps its leading blank, while the number skips the blank and stops at the x,
        // giving 45.
        QTest::newRow("number then text") << "S32,0,255| 45x" << " 45x" << 45 << false;
        QTest::newRow("negative") << "TYP,NO|-1" << "-1" << -1 << false;
        // The text comes back in full, but the number is held at INT_MAX instead of wrapping
        // round.
        QTest::newRow("past int") << "S32,0,0|99999999999" << "99999999999" << INT_MAX << false;
    }
    void typedValuesAndSuccess() {
        QFETCH(QString, typed);
        QFETCH(QString, value);
        QFETCH(int, number);
        QFETCH(bool, success);
        QCOMPARE(QString::fromStdString(GetFieldValue(typed.toStdString())), value);
        QCOMPARE(GetIntValue(typed.toStdString()), number);
        FieldMap fields;
        // The same text is tried as an Err field too, so one row checks value, number and success.
        fields.Insert("Err", typed.toStdString());
        QCOMPARE(IsSuccessReply(fields), success);
        // A reply without an Err field must not count as a success.
        QVERIFY(!IsSuccessReply(FieldMap()));
    }

    void textToHexAndBack_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hex");
        // The hex has two lower-case digits for each ANSI byte, so three letters give six digits.
        QTest::newRow("ascii") << "abc" << "616263";
        QTest::newRow("one Chinese character, two GBK bytes") << "门" << "c3c5";
        QTest::newRow("mixed") << "A门卡" << "41c3c5bfa8";
        // 200 characters become 400 bytes and so 800 hex digits, which must come through uncut in
        // both directions.
        QTest::newRow("long name, no fixed buffer") << QString(200, QChar(u'卡')) << QString("bfa8").repeated(200);
    }
    void textToHexAndBack() {
        QFETCH(QString, text);
        QFETCH(QString, hex);
        // Starts with a marker text, so a call that reported success without writing would fail
        // the comparison.
        CString out(L"unchanged");
        QVERIFY(TextToHex(CString(text.toStdWString()), out));
        QCOMPARE(QString::fromStdWString(out.str()), hex);
        // The decoded text must equal the original, so each row checks the round trip as well as
        // the hex.
        CString back;
        QVERIFY(HexToText(CString(hex.toStdWString()), back));
        QCOMPARE(QString::fromStdWString(back.str()), text);
    }

    void hexToTextEdges_data() {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<bool>("decoded");
        QTest::addColumn<QString>("text");
        // TextToHex writes lower case, but upper-case digits must be read as well.
        QTest::newRow("upper case") << "414243" << true << "ABC";
        // 61 is the letter a; the 00 after it ends the text, so 62 is dropped although the call
        // still reports success.
        QTest::newRow("zero pair ends the text") << "610062" << true << "a";
        // The z counts as digit 0, so 6z is the byte 0x60, a backquote.
        QTest::newRow("not a digit reads 0") << "6z" << true << "`";
        // Half a pair at the end fails the whole call: even the complete 61 before it is not
        // written out.
        QTest::newRow("odd length") << "616" << false << "unchanged";
        QTest::newRow("empty") << "" << false << "unchanged";
    }
    void hexToTextEdges() {
        QFETCH(QString, hex);
        QFETCH(bool, decoded);
        QFETCH(QString, text);
        CString out(L"unchanged");
        QCOMPARE(HexToText(CString(hex.toStdWString()), out), decoded);
        QCOMPARE(QString::fromStdWString(out.str()), text);
        // Does not depend on the row: in the other direction, too, an empty text is refused and
        // the output keeps its old content.
        CString untouched(L"unchanged");
        QVERIFY(!TextToHex(CString(), untouched));
        QCOMPARE(QString::fromStdWString(untouched.str()), QString("unchanged"));
    }

    void ansiToUtf8FitsItsBuffer() {
        // Left uninitialised, so the comparison below works only if AnsiToUtf8 ends its text
        // itself.
        char utf8[kAnsiUtf8Buffer];
        QVERIFY(AnsiToUtf8("\xd2\xc6\xb6\xaf", utf8));  // 移动 in GBK
        QCOMPARE(QString::fromUtf8(utf8), QString("移动"));
        const std::string tooLong(130, '\xbf');  // 65 GBK characters: 195 bytes of UTF-8 fit...
        QVERIFY(AnsiToUtf8(tooLong.c_str(), utf8));
        const std::string wayTooLong(200, '\xbf');  // ...300 do not
        QVERIFY(!AnsiToUtf8(wayTooLong.c_str(), utf8));
        // The buffer still held the text of the successful call before; a failed one must leave an
        // empty text, not that old one.
        QCOMPARE(utf8[0], '\0');
    }

    void requestCommandNamesForTheLog_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("command");
        QTest::newRow("transport 0") << "<Root><Host><GetSys><InDelay/></GetSys></Host></Root>" << "GetSys";
        // The text breaks off inside SetGprs, so the name has to be found without well-formed XML,
        // and DevId, which stands before Host, must not be taken for it.
        QTest::newRow("transport 1") << "<Root><DevId>STR,6|ABC123</DevId><Host><SetGprs><Apn>x</Apn>" << "SetGprs";
        // The slash of an empty element must not end up in the name.
        QTest::newRow("empty command") << "<Root><Host><GetTime/></Host></Root>" << "GetTime";
        QTest::newRow("none") << "<Root></Root>" << "";
    }
    void requestCommandNamesForTheLog() {
        QFETCH(QString, request);
        QFETCH(QString, command);
        QCOMPARE(QString::fromStdString(RequestCommandName(request.toStdString())), command);
    }

    // What a reply callback's user value brings back: the window, and the request number where one
    // was given and both fit.
    void replyRoutes_data() {
        QTest::addColumn<quint64>("page");
        QTest::addColumn<quint32>("request");
        QTest::addColumn<quint32>("returned");
        QTest::newRow("numbered") << quint64(0x00A00002) << quint32(7) << quint32(7);
        // The largest number must come back whole beside a window value that nearly fills 32 bits.
        QTest::newRow("the last number") << quint64(0xFFFFFFFE) << kLastRequestNumber << kLastRequestNumber;
        QTest::newRow("no number") << quint64(0x00A00002) << quint32(0) << quint32(0);
        // One past the limit is given up as 0, meaning no number, instead of being cut down to
        // some other request's number.
        QTest::newRow("a number out of range") << quint64(0x00A00002) << kLastRequestNumber + 1 << quint32(0);
        // This window value needs 41 bits, which leaves no room for a number: the window comes
        // back whole and the 7 is dropped.
        QTest::newRow("a window beyond 32 bits") << (quint64(1) << 40 | 6) << quint32(7) << quint32(0);
    }
    void replyRoutes() {
        QFETCH(quint64, page);
        QFETCH(quint32, request);
        QFETCH(quint32, returned);
        const ReplyRoute route = DecodeReplyRoute(EncodeReplyRoute(HWND(page), request));
        QCOMPARE(quint64(route.page), page);
        QCOMPARE(route.request, returned);
        QCOMPARE(DecodeReplyRoute(page).request, 0u);  // a bare window, as a caller may still pass it
    }

    // As a signed int, 0x80000001 would be negative and come first; its expected place at the end
    // shows that keys are compared unsigned.
    void lockedTextMapKeepsKeysInUnsignedOrder() {
        CLockedTextMap map;
        QVERIFY(map.Find(7) == map.End());
        QCOMPARE(map.GetOrAdd(7), std::wstring());
        // The size is 1 because GetOrAdd made an entry with an empty text, while the Find before
        // it added nothing.
        QCOMPARE(int(map.Size()), 1);
        for (uint32_t key : {10u, 0x80000001u, 2u, 1u}) map.GetOrAdd(key) = std::to_wstring(key);
        std::vector<uint32_t> order;
        for (auto it = map.Begin(); it != map.End(); ++it) order.push_back(it->first);
        QCOMPARE(order, (std::vector<uint32_t>{1, 2, 7, 10, 0x80000001u}));
        QVERIFY(map.Find(10) != map.End());
        QVERIFY(map.Find(3) == map.End());
        map.Clear();
        QCOMPARE(int(map.Size()), 0);
        map.GetOrAdd(4) = L"still usable";
        QCOMPARE(map.Find(4)->second, std::wstring(L"still usable"));
    }

    // The owner enters the section several times, a second thread waits for it with CSectionLock,
    // and a third only tries it and gives up at once.
    void sectionLockIsReentrantAndExclusive() {
        CLockedTextMap map;
        std::atomic<bool> otherGotIn{false};
        // Declared outside the block because it can finish only after the block's locks are
        // released; joining it inside would wait forever.
        std::thread other;
        {
            CSectionLock outer(map.Section());
            CSectionLock inner(map.Section());  // the same thread again: no deadlock
            map.Lock();
            map.Unlock();
            other = std::thread([&] {
                CSectionLock lock(map.Section());
                otherGotIn = true;
            });
            // While the section is held, another thread cannot enter it: it waits.
            bool enteredMeanwhile = true;
            // The attempt needs a thread of its own, since the owner's own try would succeed on a
            // re-entrant section. Joining at once makes the result ready for the check.
            std::thread([&] {
                enteredMeanwhile = map.Section()->try_lock();
                if (enteredMeanwhile) map.Section()->unlock();
            }).join();
            QVERIFY(!enteredMeanwhile);
            // Holds whether the waiting thread is already blocked or has not started yet, so the
            // check does not depend on timing.
            QVERIFY(!otherGotIn);
        }
        // The locks are gone here, so the thread can enter, and after the join its flag is final.
        other.join();
        QVERIFY(otherGotIn);
    }

    void languageFileByIdAndByKey() {
        QTemporaryDir dir;
        const QString first = dir.filePath("first"), second = dir.filePath("second");
        auto write = [](const QString& path, const QByteArray& text) {
            // The file object closes at the end of each call, so the text is written out before
            // CLanguage reads it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        // Both files define 30130 with different texts, so an answer shows which file it came
        // from; 30001 stands only in the first.
        write(first, "[STRING]\n=请选择\n30130=设置成功！\n30001=\n");
        write(second, "[STRING]\n=Choose\n30130=Saved\n");
        CLanguage language;
        QCOMPARE(language.SetFile(first.toStdWString()), 1);
        QCOMPARE(QString::fromStdWString(language.GetText(30130).str()), QString("设置成功！"));
        QCOMPARE(QString::fromStdWString(language.GetTextByKey(L"").str()), QString("请选择"));
        QCOMPARE(language.GetText(30001).GetLength(), 0);  // empty in the file: not cached
        // Two ids were asked for, but only 30130 had a text to keep, and the text fetched by key
        // is not counted here.
        QCOMPARE(int(language.CachedCount()), 1);
        QCOMPARE(language.SetFile(first.toStdWString()), 0);  // the same file keeps the caches
        QCOMPARE(int(language.CachedCount()), 1);
        QCOMPARE(language.SetFile(second.toStdWString()), 1);  // another empties the id cache only
        QCOMPARE(int(language.CachedCount()), 0);
        // The id cache was emptied, so 30130 is looked up again and now gives the second file's
        // text.
        QCOMPARE(QString::fromStdWString(language.GetText(30130).str()), QString("Saved"));
        QCOMPARE(QString::fromStdWString(language.GetTextByKey(L"").str()), QString("请选择"));
        // A file that does not exist gives 0, the same result as setting the current file again.
        QCOMPARE(language.SetFile(dir.filePath("missing").toStdWString()), 0);
    }
};

// Runs the tests with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(ZeltaraFrameTest)
#include "ZeltaraFrameTest.moc"
