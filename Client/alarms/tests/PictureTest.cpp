// Alarm pictures: the file name an address may give (hostile addresses refused), pictures fetched
// from the platform's picture service and saved, the failures of the transfer, the folder and the
// write, and the picture viewer's zoom, fitting and status line.
#include "AlarmsTestSupport.h"

#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QStatusBar>
#include <QWheelEvent>

#include "AlarmPictureStore.h"
#include "ImageViewer.h"
#include "QQueryLogWidget.h"

using namespace alarms_test;

namespace {

// The port is known only once the platform runs. The path must be the last argument filled in:
// paths here contain "%2F", and a further arg() would take its "%2" for a place marker.
QString Address(const QString& path) {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(pembrook::PictureServicePort()).arg(path);
}

}  // namespace

// Messages that the page and the viewer would show go to sinks and end up in one list, so the
// tests can compare their texts. Pictures are fetched over the local service and arrive some time
// after the call, hence the waits.
class PictureTest : public QObject {
    Q_OBJECT

    TestTrees m_trees;
    TestAlarmHost m_host;
    // Entries from the log page read "title|text", those from the viewer "viewer|text". An entry
    // that begins with "|" therefore had an empty title.
    QStringList m_messages;

    QString SavedPath(const QString& name) const { return AlarmPictureStore::Folder() + "/" + name; }

private slots:
    // The sinks are set for the classes, not for single objects, so they serve the pages and
    // viewers made later in each test. They capture this object and are taken out again in
    // cleanupTestCase(), while it still exists.
    void initTestCase() {
        QVERIFY(StartPlatform("alarms-world.json"));
        QVERIFY(pembrook::PictureServicePort() > 0);
        QQueryLogWidget::SetMessageSinkForTesting(
            [this](QWidget*, const QString& title, const QString& text) { m_messages << title + "|" + text; });
        ImageViewer::SetMessageSinkForTesting(
            [this](QWidget*, const QString&, const QString& text) { m_messages << "viewer|" + text; });
    }
    void cleanupTestCase() {
        QQueryLogWidget::SetMessageSinkForTesting({});
        ImageViewer::SetMessageSinkForTesting({});
        OSTREL_UnInit();
    }
    // Runs before each data row too, so a count of 1 means one message from that row.
    void init() { m_messages.clear(); }

    void fileNameOfAnAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");  // empty: refused
        QTest::newRow("plain") << "http://h/alarm/A1.bmp" << "A1.bmp";
        QTest::newRow("https") << "HTTPS://h/p/A1.jpg?x=1#f" << "A1.jpg";
        QTest::newRow("encoded space and Chinese") << "http://h/p/a%20%E5%9B%BE.jpg" << U("a 图.jpg");
        // The name is judged after decoding: "%2F" becomes a slash and would lead out of the
        // folder. The answer is a refusal, not the name cut down to "passwd".
        QTest::newRow("encoded slashes") << "http://h/p/%2F..%2F..%2Fetc%2Fpasswd" << QString();
        QTest::newRow("encoded dot-dot") << "http://h/p/%2E%2E" << QString();
        QTest::newRow("dot-dot") << "http://h/p/.." << QString();
        QTest::newRow("dot") << "http://h/p/." << QString();
        QTest::newRow("backslash") << "http://h/p/..%5C..%5Cx.jpg" << QString();
        QTest::newRow("NUL") << "http://h/p/a%00.jpg" << QString();
        QTest::newRow("newline") << "http://h/p/a%0Ab.jpg" << QString();
        QTest::newRow("DEL") << "http://h/p/a%7Fb.jpg" << QString();
        QTest::newRow("broken UTF-8") << "http://h/p/a%FF.jpg" << QString();
        QTest::newRow("no name") << "http://h/p/" << QString();
        QTest::newRow("no path") << "http://h" << QString();
        QTest::newRow("file") << "file:///etc/passwd" << QString();
        QTest::newRow("ftp") << "ftp://h/a.jpg" << QString();
    }
    // The text starts as "untouched" to show that a refusal empties the result instead of leaving
    // the old value in it.
    void fileNameOfAnAddress() {
        QFETCH(QString, address);
        QFETCH(QString, name);
        QString found = "untouched";
        QCOMPARE(AlarmPictureStore::FileName(QUrl(address, QUrl::TolerantMode), &found), !name.isEmpty());
        QCOMPARE(found, name);
    }

    // A picture of the platform is saved under its name and shown, maximized, at its size.
    void pictureIsSavedAndShown() {
        ProgramFolder folder;
        QQueryLogWidget page;
        // An empty address does not even create the viewer. With a real one the viewer exists as
        // soon as the call returns, but becomes visible only when the picture has arrived.
        page.ShowAlarmImgSlot(QString());  // no address: nothing
        QVERIFY(!page.Viewer());
        page.ShowAlarmImgSlot(Address("/alarm/PIC-1.bmp"));
        QVERIFY(page.Viewer());
        QTRY_VERIFY_WITH_TIMEOUT(page.Viewer()->isVisible(), 20000);
        QVERIFY(page.Viewer()->isMaximized());
        QVERIFY(QFile::exists(SavedPath("PIC-1.bmp")));
        QCOMPARE(page.Viewer()->Image().size(), QSize(640, 360));
        QCOMPARE(page.Viewer()->windowFilePath(), SavedPath("PIC-1.bmp"));
        QVERIFY(m_messages.isEmpty());
        page.Viewer()->hide();
    }

    // Two pictures of one name from different places end as one file: the one fetched last.
    void theLastOfOneNameStays() {
        ProgramFolder folder;
        QQueryLogWidget page;
        page.ShowAlarmImgSlot(Address("/alarm/first/SAME.bmp"));
        QTRY_VERIFY_WITH_TIMEOUT(page.Viewer() && page.Viewer()->isVisible(), 20000);
        // Without hiding the viewer, the next wait would be met at once by the first picture, and
        // the file might be read before the second had come.
        page.Viewer()->hide();
        page.ShowAlarmImgSlot(Address("/alarm/second/SAME.bmp"));
        QTRY_VERIFY_WITH_TIMEOUT(page.Viewer()->isVisible(), 20000);
        QFile saved(SavedPath("SAME.bmp"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray second = saved.readAll();
        QVERIFY(!second.isEmpty());
        // Images of different pixel formats do not compare equal, so the viewer's image is first
        // brought to the format of the one read from the file.
        QCOMPARE(QImage::fromData(second), page.Viewer()->Image().convertToFormat(QImage::fromData(second).format()));
        QCOMPARE(QDir(AlarmPictureStore::Folder()).entryList(QDir::Files), QStringList{"SAME.bmp"});
        page.Viewer()->hide();
    }

    // The messages are compared by their beginning, since details may follow. Only a failed write
    // still shows the picture, because by then its data has already arrived.
    void failures_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("blocker");  // what stands in the way in the program folder
        QTest::addColumn<QString>("message");  // its beginning
        QTest::addColumn<bool>("shown");
        QTest::newRow("no such picture") << "/alarm/x/" << "" << U("|图片传输错误[eno=203]") << false;
        QTest::newRow("name leaving the folder") << "/open/%2F..%2F..%2Fescape.bmp" << "" << U("|图片地址无效：")
                                                 << false;
        QTest::newRow("folder cannot be made") << "/alarm/F1.bmp" << "Download" << U("警告|创建目录失败：") << false;
        QTest::newRow("file cannot be written") << "/alarm/W1.bmp" << "Download/Alarm/Images/W1.bmp"
                                                << U("|图片保存失败：") << true;
    }
    void failures() {
        QFETCH(QString, path);
        QFETCH(QString, blocker);
        QFETCH(QString, message);
        QFETCH(bool, shown);
        ProgramFolder folder;
        if (blocker == "Download") {
            QFile file(folder.Path() + "/Download");  // a file where the folder would be
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (!blocker.isEmpty()) {
            // Making this path also makes the folders above it. Creating the picture folder
            // therefore succeeds, and it is the write that fails.
            QVERIFY(QDir().mkpath(folder.Path() + "/" + blocker));  // a folder where the file would be
        }
        QQueryLogWidget page;
        page.ShowAlarmImgSlot(Address(path));
        QTRY_COMPARE_WITH_TIMEOUT(m_messages.size(), 1, 20000);
        QVERIFY2(m_messages.first().startsWith(message), qPrintable(m_messages.first()));
        // The transfer's end shows the picture, or not, in the step that gives the message.
        QCOMPARE(page.Viewer()->isVisible(), shown);
        // Nothing was written beside the program.
        QCOMPARE(QDir(folder.Path()).entryList(QDir::Files),
                 blocker == "Download" ? QStringList{"Download"} : QStringList());
        if (shown) {
            // What arrived is shown, not a file of that name.
            QCOMPARE(page.Viewer()->Image().size(), QSize(640, 360));
            // The folder in the way must still be there, not replaced by the picture.
            QVERIFY(QFileInfo(folder.Path() + "/" + blocker).isDir());
            page.Viewer()->hide();
        }
        QVERIFY(!QFile::exists(QDir::tempPath() + "/escape.bmp"));
        QVERIFY(!QFile::exists(folder.Path() + "/escape.bmp"));
    }

    // Each step multiplies by 1.25 or 0.8. The last factor appears twice because the fifth step is
    // refused: it would give 3.0517578125 or 0.32768.
    void zoomSteps_data() {
        QTest::addColumn<bool>("in");
        QTest::addColumn<QList<double>>("factors");
        QTest::newRow("enlarging") << true << QList<double>{1.25, 1.5625, 1.953125, 2.44140625, 2.44140625};
        QTest::newRow("reducing") << false << QList<double>{0.8, 0.64, 0.512, 0.4096, 0.4096};
    }
    void zoomSteps() {
        QFETCH(bool, in);
        QFETCH(QList<double>, factors);
        QTemporaryDir dir;
        const QString file = dir.filePath("p.png");
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(file));
        ImageViewer viewer;
        // Zooming is possible only once a picture has been loaded.
        QVERIFY(!viewer.ZoomInAction()->isEnabled());
        QVERIFY(viewer.loadFile(file));
        QCOMPARE(viewer.ZoomLabel()->text(), U("缩放比例:1"));
        QCOMPARE(viewer.statusBar()->currentMessage(),
                 U("文件路径 \"%1\", 200x100,  颜色深度:32").arg(QDir::toNativeSeparators(file)));
        // The action named "缩小" enlarges, the one named "放大" reduces.
        QAction* action = in ? viewer.ZoomInAction() : viewer.ZoomOutAction();
        QCOMPARE(action->text(), in ? U("缩小(25%)") : U("放大(25%)"));
        for (double factor : factors) {
            action->trigger();
            // QCOMPARE allows for tiny rounding differences between doubles, which repeated
            // multiplication can bring.
            QCOMPARE(viewer.ScaleFactor(), factor);
        }
        QCOMPARE(viewer.ZoomLabel()->text(),
                 U("缩放比例: %1").arg(QString::number(viewer.ScaleFactor(), 'g', QLocale::FloatingPointShortest)));
        // The sizes are rounded, not cut off: enlarged, 488.28 x 244.14 gives 488 x 244; reduced,
        // 81.92 x 40.96 gives 82 x 41.
        QCOMPARE(viewer.PictureLabel()->size(), QSize(qRound(200 * factors.last()), qRound(100 * factors.last())));
        QVERIFY(action->isEnabled());  // the refused step leaves it enabled
    }

    void fitToWindowAndWheel() {
        QTemporaryDir dir;
        const QString file = dir.filePath("p.png");
        QImage(120, 80, QImage::Format_RGB32).save(file);
        ImageViewer viewer;
        QVERIFY(viewer.loadFile(file));
        // While the picture is fitted to the window, the steps and the normal size are disabled,
        // and trigger() on a disabled action does nothing. Triggering the fitting again ends it
        // and leaves the factor at 1.
        viewer.FitToWindowAction()->trigger();
        QVERIFY(!viewer.ZoomInAction()->isEnabled());
        QVERIFY(!viewer.ZoomOutAction()->isEnabled());
        QVERIFY(!viewer.NormalSizeAction()->isEnabled());
        viewer.ZoomInAction()->trigger();  // disabled: nothing
        QCOMPARE(viewer.ScaleFactor(), 1.0);
        viewer.FitToWindowAction()->trigger();
        QVERIFY(viewer.ZoomInAction()->isEnabled());
        QCOMPARE(viewer.ScaleFactor(), 1.0);

        // sendEvent() delivers the event before it returns, so the factor can be compared right
        // after each turn.
        auto wheel = [&viewer](int delta, Qt::KeyboardModifiers modifiers) {
            QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&viewer, &event);
        };
        wheel(120, Qt::NoModifier);
        QCOMPARE(viewer.ScaleFactor(), 1.0);
        // The modifiers must be Ctrl alone; with Shift added the wheel does not zoom.
        wheel(120, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(viewer.ScaleFactor(), 1.0);
        // A positive turn reduces, 1 x 0.8 = 0.8, and the negative one after it enlarges, 0.8 x
        // 1.25 = 1.
        wheel(120, Qt::ControlModifier);
        QCOMPARE(viewer.ScaleFactor(), 0.8);
        wheel(-120, Qt::ControlModifier);
        QCOMPARE(viewer.ScaleFactor(), 1.0);
    }

    void failedLoadKeepsThePicture() {
        QTemporaryDir dir;
        const QString file = dir.filePath("p.png");
        QImage(64, 32, QImage::Format_RGB32).save(file);
        ImageViewer viewer;
        QVERIFY(viewer.loadFile(file));
        // Zooming first makes a reset visible: had the failed load touched the view, the factor
        // would be back at 1 instead of 1.25.
        viewer.ZoomInAction()->trigger();
        const QString broken = dir.filePath("broken.png");
        // Leaves an empty file behind: it exists but holds no picture, so the load fails on its
        // content. The temporary QFile closes it at once.
        QFile(broken).open(QIODevice::WriteOnly);
        QVERIFY(!viewer.loadFile(broken));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().startsWith(U("viewer|打开文件失败%1: ").arg(QDir::toNativeSeparators(broken))));
        QCOMPARE(viewer.Image().size(), QSize(64, 32));
        QCOMPARE(viewer.ScaleFactor(), 1.25);
        QCOMPARE(viewer.windowFilePath(), file);
        QVERIFY(viewer.SaveAsAction()->isEnabled());
    }
};

QTEST_MAIN(PictureTest)
#include "PictureTest.moc"
