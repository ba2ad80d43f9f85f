/*
 * Calls the functions of MapScript directly and compares the exact strings, bytes and numbers they
 * return, with no window and no page involved. Table-driven checks come in pairs: a _data function
 * fills the rows, and Qt Test runs the function of the same stem once per row, where QFETCH reads
 * the columns by name. The remaining checks state their cases inline. No state is shared between
 * the checks, so their order does not matter. The expected literals are the exchange format
 * itself, so a changed digit count, letter case or comma fails here.
 */
#include "MapScript.h"

#include <QtTest>

// The texts the program and its map pages exchange: quoting, numbers, the data file and the
// command table's parsing.
class MapScriptTest : public QObject {
    Q_OBJECT
private slots:
    void quoting_data();
    void quoting();
    void numbersInGeneralFormat_data();
    void numbersInGeneralFormat();
    void scriptsCarryQuotedTextsAndNumbers();
    void devPosFileIsByteExact();
    void findsWholeDeviceIdsOnly();
    void commandsSplitIntoTwoParts_data();
    void commandsSplitIntoTwoParts();
    void fieldsDecodeOnce();
    void locationsTravelPercentEncoded();
    void numbersReadAsStrtodWhateverTheLocale_data();
    void numbersReadAsStrtodWhateverTheLocale();
    void tileServerTemplates_data();
    void tileServerTemplates();
};

void MapScriptTest::quoting_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "Gate" << "Gate";
    QTest::newRow("quote") << "O'Brien" << "O\\'Brien";
    // Behind the C++ escapes the input is a\'b and the result a\\\'b: the backslash is doubled and
    // the quote gets one of its own. With the backslash left single, a\\'b would read as one
    // backslash and then a closing quote.
    QTest::newRow("backslash before quote") << "a\\'b" << "a\\\\\\'b";
    QTest::newRow("line breaks") << "one\r\ntwo" << "one\\r\\ntwo";
    QTest::newRow("chinese") << "北京'门" << "北京\\'门";
    // Both quotes are escaped, so the whole text stays inside the literal it is put into.
    QTest::newRow("closing attempt") << "');alert(1);('" << "\\');alert(1);(\\'";
}

void MapScriptTest::quoting() {
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(MapScript::Quote(text), quoted);
}

void MapScriptTest::numbersInGeneralFormat_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Six significant digits, not six decimals: with three digits before the point, three remain
    // after it.
    QTest::newRow("six digits") << 113.947612 << "113.948";
    QTest::newRow("whole") << 123123.0 << "123123";
    QTest::newRow("negative") << -22.5332 << "-22.5332";
    QTest::newRow("zero") << 0.0 << "0";
    // As with %g in printf, the exponent form starts at a million and, on the small side, below
    // 0.0001.
    QTest::newRow("large") << 12345678.0 << "1.23457e+07";
    QTest::newRow("small") << 0.00001 << "1e-05";
}

void MapScriptTest::numbersInGeneralFormat() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(MapScript::Number(value), text);
}

void MapScriptTest::scriptsCarryQuotedTextsAndNumbers() {
    // Texts are quoted, so D'1 arrives as D\'1 and the line feed as a backslash and an n. Numbers
    // go in bare, and the bool becomes 1.
    QCOMPARE(MapScript::InsertMarker("D'1", "x", "A1", "2024-01-02 03:04:05", "入侵\n报警", 113.947612, 22.5, true),
             QString("InsertMarker('D\\'1','x','A1','2024-01-02 03:04:05','入侵\\n报警',113.948,22.5,1)"));
    // The script name has a small o in overlay, unlike the C++ name. JavaScript names are
    // case-sensitive, so the two spellings must not be evened out.
    QCOMPARE(MapScript::RemoveOneOverlay("D1", "A'1"), QString("RemoveOneoverlay('D1','A\\'1')"));
    QCOMPARE(MapScript::SetMapCenterPos("D1", "A1", 113.947612, 22.53, 15),
             QString("SetMapCenterPos('D1','A1',113.948,22.53,15)"));
    QCOMPARE(MapScript::PosByAddr("深圳'南山"), QString("posByAddr('深圳\\'南山')"));
    // This location is percent-encoded as UTF-8, while the address in the call above is merely
    // escaped inside its quotes.
    QCOMPARE(MapScript::SetDatas("D1", 113.947612, 22.5, "深圳 南山"),
             QString("SetDatas('D1',113.948,22.5,'%E6%B7%B1%E5%9C%B3%20%E5%8D%97%E5%B1%B1')"));
}

void MapScriptTest::devPosFileIsByteExact() {
    // With no entries, data is the two-character string [] and not a JSON array; the page gets a
    // text it has to read a second time.
    QCOMPARE(MapScript::DevPosDataFile(QString(), 0),
             QByteArray("var data = {\"NearestTime\":\"2014-08-29 15:20:00\",\"data\":\"[]\",\"dataType\":\"devPos\","
                        "\"errorno\":0,\"rt_loc_cnt\":47764510,\"total\":0,\"userTime\":\"2014-08-29 15:32:11\"}"));
    // The entries are simply concatenated here, yet the file must hold one comma between them and
    // none after the last.
    const QString entries = MapScript::DevPosEntry(113.947612, 22.5332, "D1", "Gate") +
                            MapScript::DevPosEntry(114.057, 22.5431, "D\"2", "大厅\\东");
    // Names pass two layers. The single backslash in the second name is doubled by the script
    // quoting and doubled again by the JSON string, giving four. The double quote in the id
    // matters to the JSON layer alone and gets one backslash.
    QCOMPARE(MapScript::DevPosDataFile(entries, 2),
             QString("var data = {\"NearestTime\":\"2014-08-29 15:20:00\",\"data\":\"[[113.948,22.5332,1,'D1','Gate'],"
                     "[114.057,22.5431,1,'D\\\"2','大厅\\\\\\\\东']]\",\"dataType\":\"devPos\",\"errorno\":0,"
                     "\"rt_loc_cnt\":47764510,\"total\":2,\"userTime\":\"2014-08-29 15:32:11\"}")
                 .toUtf8());
    QCOMPARE(MapScript::JsonString(QString("a\tb") + QChar(1)), QString("\"a\\tb\\u0001\""));
}

void MapScriptTest::findsWholeDeviceIdsOnly() {
    // D10 stands first so that a search by prefix would stop at the wrong entry.
    const QString entries = MapScript::DevPosEntry(113.947612, 22.5, "D10", "Gate") +
                            MapScript::DevPosEntry(114.0, 22.6, "D1", "O'Hall");
    const auto found = MapScript::FindDevPosEntry(entries, "D1");
    QVERIFY(found);
    QCOMPARE(found->longitude, QString("114"));
    QCOMPARE(found->latitude, QString("22.6"));
    // The name comes back with its quotes and escapes still on; quoting it again would double the
    // backslash.
    QCOMPARE(found->quotedName, QString("'O\\'Hall'"));
    QVERIFY(!MapScript::FindDevPosEntry(entries, "D"));
    QVERIFY(!MapScript::FindDevPosEntry(entries, "d1"));
    QVERIFY(!MapScript::FindDevPosEntry(entries, QString()));
    QCOMPARE(MapScript::FindDevPosEntry(entries, "D10")->longitude, QString("113.948"));
}

void MapScriptTest::commandsSplitIntoTwoParts_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("isCommand");
    QTest::addColumn<QString>("name");
    QTest::newRow("load ok") << "LoadOk:1" << true << "LoadOk";
    QTest::newRow("lower-cased scheme") << "loadok:1" << true << "loadok";
    // The address is split at colons, empty parts are dropped, and exactly two parts must remain.
    // Here there are three; in the next row the surplus colons vanish and LoadOk and 1 are left.
    QTest::newRow("three parts") << "LoadOk:1:2" << false << "";
    QTest::newRow("empty parts dropped") << "::LoadOk::1:" << true << "LoadOk";
    // A web address without a port also has two parts, http and //example.org/x, so it passes as a
    // command. Callers must therefore look at the name before acting on it.
    QTest::newRow("web address") << "http://example.org/x" << true << "http";
    QTest::newRow("file with port-like colon") << "http://host:80/x" << false << "";
    QTest::newRow("no argument") << "LoadOk:" << false << "";
}

void MapScriptTest::commandsSplitIntoTwoParts() {
    QFETCH(QString, address);
    QFETCH(bool, isCommand);
    QFETCH(QString, name);
    const auto command = MapScript::SplitCommand(address);
    QCOMPARE(bool(command), isCommand);
    if (command)
        QCOMPARE(command->name, name);
}

// The last argument tells whether empty fields are kept. In the second case %25 is the percent
// sign, so %2541 becomes %41; another pass would turn that into A.
void MapScriptTest::fieldsDecodeOnce() {
    QCOMPARE(MapScript::Fields("%E5%8C%97%E4%BA%AC@116.4@39.9", '@', false), QStringList({"北京", "116.4", "39.9"}));
    // A field the page encoded twice keeps one layer: fields are decoded exactly once.
    QCOMPARE(MapScript::Fields("1@2@%2541", '@', true), QStringList({"1", "2", "%41"}));
    QCOMPARE(MapScript::Fields("1@2@", '@', true), QStringList({"1", "2", ""}));
    QCOMPARE(MapScript::Fields(",a,,b", ',', false), QStringList({"a", "b"}));
}

void MapScriptTest::locationsTravelPercentEncoded() {
    const QString location = "深圳市 南山区~a-b_c.d";
    const QString encoded = MapScript::PercentEncode(location);
    QCOMPARE(encoded, QString("%E6%B7%B1%E5%9C%B3%E5%B8%82%20%E5%8D%97%E5%B1%B1%E5%8C%BA~a-b_c.d"));
    QCOMPARE(MapScript::PercentDecode(encoded), location);
}

void MapScriptTest::numbersReadAsStrtodWhateverTheLocale_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "113.5" << 113.5;
    QTest::newRow("leading space") << "  -22.25" << -22.25;
    // Reading stops at the first character that cannot continue the number. Text with no number at
    // all gives 0, which callers cannot tell from a real zero.
    QTest::newRow("trailing junk") << "116.4abc" << 116.4;
    QTest::newRow("no number") << "east" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("comma stops") << "1,5" << 1.0;
}

void MapScriptTest::numbersReadAsStrtodWhateverTheLocale() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(MapScript::ReadNumber(text), value);
}

void MapScriptTest::tileServerTemplates_data() {
    QTest::addColumn<QString>("addressTemplate");
    QTest::addColumn<QString>("origin");
    QTest::newRow("loopback with port") << "http://127.0.0.1:8080/{z}/{x}/{y}.png" << "http://127.0.0.1:8080";
    // Surrounding blanks are trimmed and the scheme's default port is written out, so origins can
    // be compared as plain text.
    QTest::newRow("https default port") << " https://tiles.example.cn/osm/{z}/{x}/{y}.png " << "https://tiles.example.cn:443";
    QTest::newRow("query after placeholders") << "http://h/t?z={z}&x={x}&y={y}" << "http://h:80";
    QTest::newRow("empty: graticule") << "" << "";
    // All three of z, x and y must be present, and a placeholder besides them rejects the
    // template.
    QTest::newRow("no y") << "http://h/{z}/{x}.png" << "";
    QTest::newRow("subdomain placeholder") << "http://{s}.tile.h/{z}/{x}/{y}.png" << "";
    QTest::newRow("unknown placeholder") << "http://h/{z}/{x}/{y}.png?key={k}" << "";
    QTest::newRow("file address") << "file:///srv/{z}/{x}/{y}.png" << "";
    QTest::newRow("user in address") << "http://me:pw@h/{z}/{x}/{y}.png" << "";
}
void MapScriptTest::tileServerTemplates() {
    QFETCH(QString, addressTemplate);
    QFETCH(QString, origin);
    // A rejected template gives an invalid QUrl, which the rows write as an empty origin.
    const QUrl found = MapScript::TileServerOrigin(addressTemplate);
    QCOMPARE(found.isValid() ? found.toString() : QString(), origin);
}

QTEST_GUILESS_MAIN(MapScriptTest)
#include "MapScriptTest.moc"
