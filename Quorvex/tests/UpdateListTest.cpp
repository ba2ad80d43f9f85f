// The update list: path coding, path checking, reading and writing.
#include "FileMd5.h"
#include "QCreateUpdateXmlFileThread.h"
#include "UpdateList.h"
#include "UpdatePath.h"
#include "TestFiles.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Takes the literal's bytes as UTF-8, which the Chinese names and the emoji in the paths need.
QString U(const char* text) { return QString::fromUtf8(text); }

// The buffer must be open before the reader gets it. The default installed version differs from
// the versions of the lists read with it; an equal one would end the reading before the items.
UpdateList ReadText(const QByteArray& xml, const QString& installed = "6.0.0") {
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    return ReadUpdateList(buffer, installed);
}

// Encodes the path as the list writer does, but puts size and MD5 in as plain text, so a test can
// give a size beyond the range of int. The encoded path is plain ASCII, so toLatin1 loses nothing.
QByteArray Item(const QString& path, const char* size = "3", const char* md5 = "0123456789abcdef0123456789abcdef") {
    return "<item><size>" + QByteArray(size) + "</size><path>" + EncodeUpdatePath(path).toLatin1() + "</path><md5>" +
           md5 + "</md5></item>\n";
}
} // namespace

// Shows the two layers of the coding: the path is percent-encoded and the result is written as hex
// digits. The slash becomes %2F and then 253246, while the dot stays a dot and becomes 2e.
TEST(UpdatePathCoding, EncodesTheListExample) {
    EXPECT_EQ(EncodeUpdatePath("Client/6.0.1/a.dll"), "436c69656e74253246362e302e31253246612e646c6c");
    EXPECT_EQ(DecodeUpdatePath("436c69656e74253246362e302e31253246612e646c6c"), "Client/6.0.1/a.dll");
    EXPECT_EQ(EncodeUpdatePath(""), "");
    EXPECT_EQ(DecodeUpdatePath(""), "");
}

// Decoding must undo encoding for spaces, Chinese text, an emoji outside the 16-bit range and
// characters that mean something in a URL, the percent sign among them.
TEST(UpdatePathCoding, RoundTripsEveryCharacter) {
    const QStringList paths{"Client/6.0.1/langs/cn.qm", "Client/6.1.0.2/sub dir/a b.txt",
                            U("Client/6.1.0.2/中文目录/说明 文件.txt"), "Client/v/100% #1?&=+.bin",
                            U("Client/v/emoji 😀/ü~-._")};
    for (const QString& path : paths) {
        const QString encoded = EncodeUpdatePath(path);
        // At least one digit and nothing but lower-case hex digits, so the text needs no escaping
        // inside the XML.
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]+$").match(encoded).hasMatch()) << encoded.toStdString();
        EXPECT_EQ(DecodeUpdatePath(encoded), path) << path.toStdString();
    }
}

// The decoder is lenient, and these lines pin how: what it skips, where it stops and what it
// leaves alone.
TEST(UpdatePathCoding, DecodingSkipsNonDigitsAndEndsAtZero) {
    // "Client/a" with spaces and line breaks between the digit pairs.
    EXPECT_EQ(DecodeUpdatePath("43 6c\n69-65 6e 74 2f 61"), "Client/a");
    // %00 ends the text.
    EXPECT_EQ(DecodeUpdatePath(EncodeUpdatePath("Client/v/a").append("253030")), "Client/v/a");
    // Here the zero sits in the hex layer itself: 43 6c 69 65 gives Clie, then 00 cuts off 6e 74.
    // In the check above it appears one layer later, as 25 30 30 is the text %00.
    EXPECT_EQ(DecodeUpdatePath("436c6965" "00" "6e74"), "Clie");
    // A percent sign without two digits stays as it is.
    EXPECT_EQ(DecodeUpdatePath(QString::fromLatin1(QByteArray("a%zz%4").toHex())), "a%zz%4");
}

// A listed path must start with Client/, then the version and a slash if there is a version, and
// the rest must stay below that folder. The accepted rest is the path relative to the
// installation.
TEST(ListedPathCheck, AcceptsOnlyPathsInsideTheVersionFolder) {
    struct Case {
        const char* name;
        QString path;
        QString version;
        QString relative;  // empty: refused
    };
    // Segments are judged whole: "..a" and "b.." are ordinary names, ".." and "." are refused. The
    // slash after the version counts too, so Client/6.1a.dll is refused although it begins with
    // Client/6.1.
    const QList<Case> cases{
        {"plain file", "Client/6.1/a.dll", "6.1", "a.dll"},
        {"sub folder", "Client/6.1/langs/cn.qm", "6.1", "langs/cn.qm"},
        {"spaces and Chinese", U("Client/6.1/a b/中文.txt"), "6.1", U("a b/中文.txt")},
        {"no version in the list", "Client/a.dll", "", "a.dll"},
        {"dots inside names", "Client/6.1/..a/b..", "6.1", "..a/b.."},
        {"parent segment", "Client/6.1/../Option.ini", "6.1", ""},
        {"parent deep inside", "Client/6.1/a/../../../etc/passwd", "6.1", ""},
        {"dot segment", "Client/6.1/./a.dll", "6.1", ""},
        {"empty segment", "Client/6.1//a.dll", "6.1", ""},
        {"trailing slash", "Client/6.1/a/", "6.1", ""},
        {"absolute path", "/etc/passwd", "6.1", ""},
        {"other version", "Client/6.2/a.dll", "6.1", ""},
        {"version without slash", "Client/6.1a.dll", "6.1", ""},
        {"lower-case client", "client/6.1/a.dll", "6.1", ""},
        {"only the folder", "Client/6.1/", "6.1", ""},
        {"backslash", "Client/6.1/..\\..\\x", "6.1", ""},
        {"drive colon", "Client/6.1/C:/x", "6.1", ""},
        {"prefix not at the start", "x/Client/6.1/a.dll", "6.1", ""},
    };
    for (const Case& c : cases) {
        const std::optional<QString> relative = ListedRelativePath(c.path, c.version);
        // A refusal has no value and is turned into an empty string here, which matches the empty
        // relative of the refused cases.
        EXPECT_EQ(relative.value_or(QString()), c.relative) << c.name;
        // Whatever the first check accepts, the join must accept as well and put below the given
        // folder unchanged.
        if (relative) {
            EXPECT_EQ(JoinInside("/opt/app", *relative), "/opt/app/" + c.relative) << c.name;
        }
    }
    // The join does its own checking and gives an empty string for a path that climbs out or is
    // empty, even when the list check was not asked first.
    EXPECT_EQ(JoinInside("/opt/app", "../x"), "");
    EXPECT_EQ(JoinInside("/opt/app", ""), "");
}

// Seven items go in and three come out. The climbing path is reported in rejectedPaths; the list's
// own name Update.xml, the empty path and the size that is no number are dropped without a report.
TEST(UpdateListReader, ReadsCompleteItemsInOrder) {
    const UpdateList list = ReadText("<?xml version='1.0' encoding='UTF-8'?>\n<root version='6.1.0.2'>\n" +
                                     Item("Client/6.1.0.2/a.dll", "10") + Item("Client/6.1.0.2/empty.txt", "0") +
                                     Item(U("Client/6.1.0.2/子目录/b c.txt"), "4294967296") +
                                     Item("Client/6.1.0.2/../escape", "1") + Item("Client/6.1.0.2/Update.xml", "5") +
                                     "<item><size>1</size><path></path><md5>x</md5></item>\n" +
                                     "<item><size>x</size><path>61</path><md5>x</md5></item>\n</root>\n");
    EXPECT_TRUE(list.opened);
    EXPECT_EQ(list.version, "6.1.0.2");
    EXPECT_FALSE(list.sameAsInstalled);
    // ASSERT rather than EXPECT, because the lines below index into the items.
    ASSERT_EQ(list.items.size(), 3);
    EXPECT_EQ(list.items[0].relativePath, "a.dll");
    EXPECT_EQ(list.items[0].size, 10);
    EXPECT_EQ(list.items[1].relativePath, "empty.txt");  // an empty file is an item too
    EXPECT_EQ(list.items[1].size, 0);
    EXPECT_EQ(list.items[2].relativePath, U("子目录/b c.txt"));
    // 4294967296 is 2 to the power of 32, one more than 32 unsigned bits hold; a narrower size
    // would come out as 0.
    EXPECT_EQ(list.items[2].size, 4294967296LL);
    EXPECT_EQ(list.items[2].decodedPath, U("Client/6.1.0.2/子目录/b c.txt"));
    // The rejected path is kept in decoded form and with its prefix, not as the hex text of the
    // list.
    EXPECT_EQ(list.rejectedPaths, QStringList{"Client/6.1.0.2/../escape"});
}

// The list holds a valid item, yet none is returned: an equal version ends the reading at the root
// tag.
TEST(UpdateListReader, StopsAtTheInstalledVersion) {
    const UpdateList list =
        ReadText("<root version='6.0.0'>" + Item("Client/6.0.0/a.dll") + "</root>", "6.0.0");
    EXPECT_TRUE(list.sameAsInstalled);
    EXPECT_EQ(list.version, "6.0.0");
    EXPECT_TRUE(list.items.isEmpty());
}

// With no version the prefix is just Client/, so what looks like a version folder becomes part of
// the relative path: Client/6.1/b.dll gives 6.1/b.dll.
TEST(UpdateListReader, WithoutVersionThePrefixIsClientAlone) {
    const UpdateList list = ReadText("<root>" + Item("Client/a.dll") + Item("Client/6.1/b.dll") + "</root>");
    EXPECT_EQ(list.version, "");
    ASSERT_EQ(list.items.size(), 2);
    EXPECT_EQ(list.items[0].relativePath, "a.dll");
    EXPECT_EQ(list.items[1].relativePath, "6.1/b.dll");
}

// The second item breaks off in its middle. The complete item before it counts, the half one and
// the one behind it do not.
TEST(UpdateListReader, MalformedListKeepsWhatCameBefore) {
    const UpdateList list = ReadText("<root version='2'>" + Item("Client/2/a") + "<item><size>3</size><<<" +
                                     Item("Client/2/b"));
    ASSERT_EQ(list.items.size(), 1);
    EXPECT_EQ(list.items[0].relativePath, "a");
    // The opened flag tells a file that could not be read from a list without items.
    EXPECT_FALSE(ReadUpdateListFile("/nonexistent/Update.xml", "1").opened);
}

// Builds a release folder of which five files belong in the list: Client, empty.txt, langs/cn.qm,
// the file in the Chinese folder and tmp/cached.dll. The rest must stay out: hidden names, the old
// Update.xml and the two links.
class UpdateListWriter : public ::testing::Test {
protected:
    // Runs anew before each TEST_F, with a new folder. A failed ASSERT here keeps the test body
    // from running on half a tree.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path();
        ASSERT_TRUE(testfiles::Write(folder + "/Client", "program"));
        ASSERT_TRUE(testfiles::Write(folder + "/empty.txt", ""));
        ASSERT_TRUE(testfiles::Write(folder + "/langs/cn.qm", "qm"));
        ASSERT_TRUE(testfiles::Write(folder + U("/说明 文件/a b.txt"), "abc"));
        ASSERT_TRUE(testfiles::Write(folder + "/tmp/cached.dll", "cached"));
        ASSERT_TRUE(testfiles::Write(folder + "/.hidden", "h"));
        ASSERT_TRUE(testfiles::Write(folder + "/.hiddenfolder/x", "x"));
        ASSERT_TRUE(testfiles::Write(folder + "/Update.xml", "the old list"));
        ASSERT_TRUE(QFile::link(folder + "/Client", folder + "/link-to-client"));
        ASSERT_TRUE(QFile::link(folder, folder + "/langs/loop"));  // a folder link back up: not followed
    }
    QTemporaryDir dir;
    QString folder;
};

TEST_F(UpdateListWriter, WritesOneLinePerFile) {
    ASSERT_TRUE(QCreateUpdateXmlFileThread::CreateUpdateXml(folder, "6.1.0.2"));
    const QStringList lines = QString::fromUtf8(testfiles::Read(folder + "/Update.xml")).split('\n');
    // Guards the fixed indexes below, which would otherwise run past the end of a short file.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], "<?xml version='1.0' encoding='UTF-8'?>");
    EXPECT_EQ(lines[1], "<root version='6.1.0.2'>");
    EXPECT_EQ(lines[lines.size() - 2], "</root>");
    EXPECT_EQ(lines.last(), "");
    // The text ends with a line break, so the split has an empty last part. Five files give nine
    // parts: two head lines, five items, the closing tag and the empty part; mid(2, 5) takes the
    // items.
    QStringList items = lines.mid(2, lines.size() - 4);
    // Both sides are sorted, since the order of the items is not the subject here.
    std::sort(items.begin(), items.end());
    const auto line = [](const QString& path, int size, const QString& md5) {
        return QString("<item><size>%1</size><path>%2</path><md5>%3</md5></item>")
            .arg(size)
            .arg(EncodeUpdatePath(path), md5);
    };
    // The digests of "abc" and of no bytes at all are the well-known MD5 values. Two others come
    // from FileMd5, which has its own test further down.
    QStringList expected{
        line("Client/6.1.0.2/Client", 7, "a9c449d4fa44e9e5a41c574ae55ce4d9"),
        line("Client/6.1.0.2/empty.txt", 0, "d41d8cd98f00b204e9800998ecf8427e"),
        line("Client/6.1.0.2/langs/cn.qm", 2, FileMd5(folder + "/langs/cn.qm")),
        line(U("Client/6.1.0.2/说明 文件/a b.txt"), 3, "900150983cd24fb0d6963f7d28e17f72"),
        line("Client/6.1.0.2/tmp/cached.dll", 6, FileMd5(folder + "/tmp/cached.dll")),
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(items, expected);
}

// Checks the order of the files found: those directly in the folder come before those in
// subfolders.
TEST_F(UpdateListWriter, ListsAFolderBeforeItsSubfolders) {
    const QFileInfoList files = QCreateUpdateXmlFileThread::FindFiles(folder);
    QStringList names;
    for (const QFileInfo& info : files) names << QDir(folder).relativeFilePath(info.absoluteFilePath());
    ASSERT_EQ(names.size(), 6);  // Update.xml is still a file of the folder; the writer leaves it out
    // Starting at -1 and at the size lets the loop simply take the last plain name and the first
    // nested one. With Client, empty.txt and Update.xml in places 0 to 2, the nested names start
    // at 3.
    int lastTopLevel = -1, firstNested = names.size();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].contains('/'))
            firstNested = std::min(firstNested, i);
        else
            lastTopLevel = i;
    }
    EXPECT_LT(lastTopLevel, firstNested);
    EXPECT_FALSE(names.contains("link-to-client"));
    EXPECT_FALSE(names.contains(".hidden"));
}

// The version goes into an attribute in single quotes, so an unescaped quote or angle bracket
// would break the list for every reader.
TEST_F(UpdateListWriter, EscapesTheVersionAndRefusesAnEmptyFolder) {
    ASSERT_TRUE(QCreateUpdateXmlFileThread::CreateUpdateXml(folder, "6'<&>\""));
    const QByteArray text = testfiles::Read(folder + "/Update.xml");
    EXPECT_TRUE(text.contains("<root version='6&apos;&lt;&amp;&gt;&quot;'>"));
    // Reading back must give the original version, and the five items must still fit, since their
    // path prefix holds the same special characters.
    const UpdateList list = ReadUpdateListFile(folder + "/Update.xml", "1");
    EXPECT_EQ(list.version, "6'<&>\"");
    EXPECT_EQ(list.items.size(), 5);

    QTemporaryDir empty;
    // No files means failure, and no list is left behind that would publish an empty release.
    EXPECT_FALSE(QCreateUpdateXmlFileThread::CreateUpdateXml(empty.path(), "1"));
    EXPECT_FALSE(QFileInfo::exists(empty.path() + "/Update.xml"));
}

// A file that cannot be opened gives an empty string, not the digest of no bytes, so a missing
// file is never taken for an empty one.
TEST(FileMd5Text, DigestsContentsOrNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(testfiles::Write(dir.filePath("abc"), "abc"));
    EXPECT_EQ(FileMd5(dir.filePath("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(FileMd5(dir.filePath("missing")), "");
    EXPECT_EQ(FileMd5(""), "");
    EXPECT_EQ(FileMd5(dir.path()), "d41d8cd98f00b204e9800998ecf8427e");  // a folder reads as empty
}
