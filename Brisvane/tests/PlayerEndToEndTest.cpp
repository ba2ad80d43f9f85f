// The player program as the operator program and an operator use it, on a private X server: a
// recording made through the platform library's local recording of a simulated live stream is
// handed over through the shared memory, found, brought under the ruler by wheel and drags, and
// played; the tile's window shows the recorded clip with its frame counter moving.
#include "PlayerHandoff.h"

#include "Dorvalis/Dorvalis.h"
#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"
#include "Pembrook/PembrookStreamControl.h"
#include "testing/ChildOutput.h"
#include "testing/XvfbServer.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Xlib comes after Qt: its macros (Bool, None...) clash with Qt's headers.
#include "testing/XWindowTree.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// How long a wait for something that must come may take; a wait ends as soon as it is there.
constexpr int kWaitMs = 30000;
// The recording's length: the replay plays it in real time from a second and a half in, and the
// test must still see its frame counter move after a long stall of its own on a busy machine.
constexpr int kRecordedSeconds = 12;

const char* const kWorld = R"({
  "devices": [ { "id": "CAM01", "name": "c", "type": 2, "channels": ["1"], "codec": "H.264" } ]
})";

struct XWindowInfo {
    Window window = 0;
    int x = 0, y = 0;  // on the root window
    int width = 0, height = 0;
};

XWindowInfo Geometry(Display* display, Window window)
{
    XWindowInfo info;
    info.window = window;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return info;
    Window child;
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &info.x, &info.y, &child))
        return XWindowInfo();
    info.width = attributes.width;
    info.height = attributes.height;
    return info;
}

// The top-level window of that title, and its largest child window: the video tile.
bool FindPageAndTile(Display* display, const QString& title, XWindowInfo* page, XWindowInfo* tile)
{
    for (const Window top : testing_support::ChildWindows(display, DefaultRootWindow(display))) {
        if (QString::fromStdString(testing_support::WindowTitle(display, top)) != title)
            continue;
        *page = Geometry(display, top);
        for (const Window inner : testing_support::ChildWindows(display, top)) {
            const XWindowInfo candidate = Geometry(display, inner);
            if (candidate.width * candidate.height > tile->width * tile->height)
                *tile = candidate;
        }
        if (tile->window != 0)
            return true;
    }
    return false;
}

struct Picture {
    int lit = 0;
    QVector<uint32_t> samples;
};

Picture Grab(Display* display, const XWindowInfo& window)
{
    Picture picture;
    XImage* image = XGetImage(display, window.window, 0, 0, unsigned(window.width), unsigned(window.height), AllPlanes,
                              ZPixmap);
    if (!image)
        return picture;
    for (int y = 0; y < window.height; y += 3)
        for (int x = 0; x < window.width; x += 3) {
            const auto pixel = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu;
            picture.lit += pixel != 0;
            if (x % 24 == 0 && y % 24 == 0)
                picture.samples << pixel;
        }
    XDestroyImage(image);
    return picture;
}

bool SaveScreen(Display* display, const QString& path)
{
    XWindowAttributes root;
    if (!XGetWindowAttributes(display, DefaultRootWindow(display), &root))
        return false;
    XImage* grab = XGetImage(display, DefaultRootWindow(display), 0, 0, unsigned(root.width), unsigned(root.height),
                             AllPlanes, ZPixmap);
    if (!grab)
        return false;
    QImage image(root.width, root.height, QImage::Format_RGB32);
    for (int y = 0; y < root.height; ++y)
        for (int x = 0; x < root.width; ++x)
            image.setPixel(x, y, QRgb(XGetPixel(grab, x, y)) | 0xFF000000u);
    XDestroyImage(grab);
    return image.save(path, "PNG");
}

} // namespace

class PlayerEndToEndTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<testing_support::XvfbServer> m_xvfb;
    Display* m_display = nullptr;
    QTemporaryDir m_folder;
    QProcess m_player;
    testing_support::ChildOutput* m_playerOutput = nullptr;  // the running test's
    QString m_output;

    void MoveTo(int x, int y)
    {
        XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
        XFlush(m_display);
        QTest::qWait(60);
    }
    void Button(unsigned button, bool down)
    {
        XTestFakeButtonEvent(m_display, button, down ? True : False, CurrentTime);
        XFlush(m_display);
        QTest::qWait(60);
    }
    void Wheel(unsigned button, int times)
    {
        for (int i = 0; i < times; ++i) {
            Button(button, true);
            Button(button, false);
        }
    }
    // Drags the ruler from (x, y) by dx pixels.
    void Drag(int x, int y, int dx)
    {
        MoveTo(x, y);
        Button(1, true);
        MoveTo(x + dx, y);
        Button(1, false);
    }
    bool WaitForOutput(const QRegularExpression& pattern, int ms = kWaitMs)
    {
        return QTest::qWaitFor(
            [&] {
                m_output += QString::fromUtf8(m_playerOutput->readNew());
                return pattern.match(m_output).hasMatch();
            },
            ms);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_xvfb = std::make_unique<testing_support::XvfbServer>("1280x1024x24");
        QVERIFY2(m_xvfb->ok(), m_xvfb->error().c_str());
        m_display = testing_support::OpenTestDisplay(m_xvfb->display());
        QVERIFY(m_display);
        qputenv("TARSEL_RECORD_ROOT", (m_folder.path() + "/records").toUtf8());
        qputenv("TARSEL_DORVALIS_HOME", (m_folder.path() + "/config").toUtf8());
    }

    void cleanupTestCase()
    {
        if (m_player.state() != QProcess::NotRunning) {
            m_player.kill();
            m_player.waitForFinished(5000);
        }
        if (m_display)
            XCloseDisplay(m_display);
    }

    void aLocalRecordingIsFoundAndReplayed()
    {
        // The recording, as the operator program's record button makes it.
        pembrook::SetMediaFolder(TARSEL_MEDIA_DIR);
        std::string error;
        QVERIFY2(pembrook::LoadWorldText(kWorld, "player world", &error), error.c_str());
        QCOMPARE(OSTREL_Init(), 1);
        QCOMPARE(OSTREL_StartRecord("CAM01", 0, 1, nullptr, nullptr), 1);
        const QDate today = QDate::currentDate();
        const DVL_DATE day{uint16_t(today.year()), uint8_t(today.month()), uint8_t(today.day())};
        RecordSectionList sections{};
        const auto seconds = [](const DVL_TIME& t) { return t.wHour * 3600 + t.byMinute * 60 + t.bySecond; };
        QVERIFY(QTest::qWaitFor(
            [&] {
                sections = RecordSectionList{};
                DVL_GetRecordDateTimeInfo(u"CAM01_0", &day, &sections);
                return sections.nCount == 1 &&
                       seconds(sections.sections[0].end) - seconds(sections.sections[0].start) >= kRecordedSeconds;
            },
            kRecordedSeconds * 1000 + kWaitMs));
        QCOMPARE(OSTREL_StopRecord("CAM01", 0, 1), 1);
        OSTREL_UnInit();
        DVL_GetRecordDateTimeInfo(u"CAM01_0", &day, &sections);
        const int first = seconds(sections.sections[0].start);
        const int last = seconds(sections.sections[0].end);
        // A second into the recording: the replay reports its position every 25 pictures, so most
        // of the recording must still lie ahead of the start.
        const double target = first + 1.0 + 0.5;

        // The player, and the play request.
        const QString key = QStringLiteral("BrisvaneEndToEnd-%1").arg(QCoreApplication::applicationPid());
        PlayerHandoff handoff(key);
        QVERIFY(handoff.IsAttached());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", QString::fromStdString(m_xvfb->display()));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("TARSEL_PLAYER_REQUEST_KEY", key);
        testing_support::ChildOutput playerOutput(m_player, &QTest::currentTestFailed, "the player");
        m_playerOutput = &playerOutput;
        m_player.setProcessEnvironment(environment);
        m_player.start(QStringLiteral(BRISVANE_PROGRAM), QStringList());
        QVERIFY(m_player.waitForStarted(30000));
        XWindowInfo page, tile;
        QVERIFY(QTest::qWaitFor([&] { return FindPageAndTile(m_display, QString::fromUtf8("本地录像回放"), &page, &tile); },
                                kWaitMs));
        QVERIFY(handoff.CallPlayer(QStringLiteral("CAM01"), 0));
        QVERIFY(WaitForOutput(QRegularExpression(QString::fromUtf8("收到:CAM01_0"))));
        QVERIFY(WaitForOutput(QRegularExpression(QString::fromUtf8("时间段个数：\\s+1"))));
        // The tile's window as the page's layout left it: the pane's width, most of its height.
        QVERIFY(QTest::qWaitFor(
            [&] {
                page = tile = XWindowInfo();
                return FindPageAndTile(m_display, QString::fromUtf8("本地录像回放"), &page, &tile) &&
                       tile.width > page.width / 2 && tile.height > page.height / 2;
            },
            kWaitMs));
        qInfo("page %d,%d %dx%d, tile %d,%d %dx%d", page.x, page.y, page.width, page.height, tile.x, tile.y, tile.width,
              tile.height);
        // Idle, the tile shows its own dark picture, not whatever the screen held there before.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const Picture idle = Grab(m_display, tile);
                const auto dark = std::count(idle.samples.begin(), idle.samples.end(), 0x252A33u);
                return !idle.samples.isEmpty() && dark * 10 >= idle.samples.size() * 9;
            },
            kWaitMs));

        // The ruler lies under the pane, as wide; its time runs from today 00:00:00 at offset 0.
        const double W = tile.width;
        const int rulerY = tile.y + tile.height + 30;
        const int rulerRight = tile.x + tile.width - 8;
        const int rulerMiddle = tile.x + tile.width / 2;
        MoveTo(rulerMiddle, rulerY);
        Wheel(5, 3);  // a minute → an hour → half a day → a day
        double offset = 0;
        const auto centre = [&](int span) { return std::trunc(-offset / (W / span)); };
        // Stage by stage: a day across the ruler, then an hour, then a minute.
        const int d1 = int(std::lround(target * W / 86400));
        Drag(rulerRight, rulerY, -d1);
        offset -= d1;
        MoveTo(rulerMiddle, rulerY);  // the wheel turns over the ruler
        Wheel(4, 2);  // → half a day → an hour
        offset *= 24;
        const int d2 = int(std::lround((target - centre(3600)) * W / 3600));
        Drag(rulerMiddle, rulerY, -d2);
        offset -= d2;
        MoveTo(rulerMiddle, rulerY);
        Wheel(4, 1);  // → a minute
        offset *= 60;
        const int d3 = int(std::lround((target - centre(60)) * W / 60));
        Drag(rulerMiddle, rulerY, -d3);
        offset -= d3;
        const double reached = centre(60);
        QVERIFY2(reached >= first && reached < last, qPrintable(QStringLiteral("%1 in %2..%3").arg(reached).arg(first).arg(last)));
        QVERIFY2(WaitForOutput(QRegularExpression(QString::fromUtf8("时间段个数：\\s+1[\\s\\S]*时间段个数：\\s+1[\\s\\S]*"
                                                                      "时间段个数：\\s+1[\\s\\S]*时间段个数：\\s+1"))),
                 qPrintable(m_output));

        // Play: the third visible button under the ruler.
        const int buttonsY = rulerY - 30 + 60 + 6 + 24;
        MoveTo(tile.x + 2 * (48 + 6) + 24, buttonsY);
        Button(1, true);
        Button(1, false);
        QVERIFY2(WaitForOutput(QRegularExpression(QStringLiteral("StartRePlayCallbackSlot\\(0,0\\)"))), qPrintable(m_output));
        QVERIFY(QTest::qWaitFor([&] { return Grab(m_display, tile).lit > tile.width * tile.height / 9 / 3; }, kWaitMs));
        const Picture before = Grab(m_display, tile);
        QVERIFY2(QTest::qWaitFor([&] { return Grab(m_display, tile).samples != before.samples; }, kWaitMs),
                 "the frame counter moves");
        QVERIFY2(WaitForOutput(QRegularExpression(QStringLiteral("StartRePlayCallbackSlot\\(0,[1-9]"))), qPrintable(m_output));
        SaveScreen(m_display, QStringLiteral("brisvane-replay.png"));

        // Escape closes the player, which then ends.
        MoveTo(page.x + page.width / 2, page.y + 8);
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, XK_Escape), True, CurrentTime);
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, XK_Escape), False, CurrentTime);
        XFlush(m_display);
        QVERIFY(m_player.waitForFinished(kWaitMs));
        QCOMPARE(m_player.exitCode(), 0);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PlayerEndToEndTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "PlayerEndToEndTest.moc"
