/*
 * Tests the main window's panels and dialogs one by one, without the main window: the message
 * list, the alarm gauge, the picture tiles, the about and feedback dialogs and the help panel. A
 * test builds the widget, finds its controls by object name through Child, clicks or sets values,
 * and reads back labels, pages or drawn pixels. Requests to the main window end up in a
 * FakePanelHost, which has to exist before the click that should reach it. The about dialog gets
 * its texts from ini files that WriteIni puts into a temporary program folder, so that folder must
 * be set before the dialog is built.
 */
#include "AlarmStatusWidget.h"
#include "ClientPaths.h"
#include "FakePanelHost.h"
#include "FeatureTileWidget.h"
#include "HelpWidget.h"
#include "LanguageLoader.h"
#include "MsgWidget.h"
#include "alarms/QAlarmMsgWidget.h"
#include "devices/QOptResultWidget.h"
#include "QAboutDialog.h"
#include "QQuestionUploadDlg.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtMath>
#include <QtTest>

namespace {
QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

template <typename T>
T* Child(QWidget* parent, const char* name)
{
    // A missing control stops the run with its name, where a null pointer would crash later at its
    // first use.
    T* child = parent->findChild<T*>(name);
    if (!child)
        qFatal("missing child %s", name);
    return child;
}

void WriteIni(const QString& path, const QList<QPair<QString, QString>>& values)
{
    // In a key such as LocalBase/version the part before the slash becomes the ini section.
    QSettings ini(path, QSettings::IniFormat);
    for (const auto& value : values)
        ini.setValue(value.first, value.second);
    // Writes the file before returning, so a dialog built next finds the values on disk.
    ini.sync();
}

bool IsGaugeBlue(QRgb pixel)
{
    // Accepts any colour less than 40 away from (3,142,227) in each channel, which leaves room for
    // smoothed edges. White fails on red alone, being 252 away.
    return qAbs(qRed(pixel) - 3) < 40 && qAbs(qGreen(pixel) - 142) < 40 && qAbs(qBlue(pixel) - 227) < 40;
}

// A pixel on the outer pointer of the gauge for a pointer angle: the pointer starts below the hub
// and turns clockwise with the angle.
QPoint PointerPixel(const QWidget& gauge, int angle)
{
    // The pointer length scales with the screen: 38 pixels at a width of 1680, and 43 at 1920
    // after integer division.
    const int length = QGuiApplication::primaryScreen()->geometry().width() * 38 / 1680;
    const double radians = qDegreesToRadians(double(angle));
    const double distance = 1.5 * length;
    // The hub lies 14 pixels above the widget's centre. Half sizes use integer division, so odd
    // sizes round down.
    const QPointF hub(gauge.width() / 2, gauge.height() / 2 - 14);
    // Screen y grows downwards, so angle 0 points down, 90 left and 180 up. At a width of 1920 the
    // distance is 64.5, and angle 42 gives a point about 43 pixels left of the hub and 48 below
    // it.
    return (hub + QPointF(-qSin(radians) * distance, qCos(radians) * distance)).toPoint();
}
}  // namespace

class MainWindowPanelsTest : public QObject
{
    Q_OBJECT
private slots:
    // Message panel

    void msgPanelStartsOnTheAlarmList()
    {
        MsgWidget panel;
        auto* stack = Child<QStackedWidget>(&panel, "m_pStackedWidgetMsg");
        QCOMPARE(stack->currentIndex(), 0);
        QVERIFY(Child<QPushButton>(&panel, "m_pBtnChngAlarmLogPage")->isChecked());
        // QCOMPARE needs both sides to have the same type, hence the cast to the base class.
        QCOMPARE(stack->widget(0), static_cast<QWidget*>(panel.AlarmMsgWidget()));
        QCOMPARE(stack->widget(1), static_cast<QWidget*>(panel.OptResultWidget()));
        // Adding a page to a QStackedWidget makes the stack its parent, so the stack also deletes
        // it.
        QCOMPARE(panel.AlarmMsgWidget()->parentWidget(), stack);
        QCOMPARE(Child<QPushButton>(&panel, "m_pBtnChngAlarmLogPage")->text(), Utf8("报警"));
        QCOMPARE(Child<QPushButton>(&panel, "m_pBtnChngOptLogPage")->text(), Utf8("操作"));
        QCOMPARE(Child<QPushButton>(&panel, "m_pBtnListSwitch")->toolTip(), Utf8("切换屏幕显示"));
    }

    void msgPanelPageButtons_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("page");
        // Clicking a checkable button that is already checked would normally uncheck it. Here it
        // has to stay checked and page 0 has to stay in front.
        QTest::newRow("checked alarm button again") << QStringList{"m_pBtnChngAlarmLogPage"} << 0;
        QTest::newRow("operations") << QStringList{"m_pBtnChngOptLogPage"} << 1;
        QTest::newRow("operations twice") << QStringList{"m_pBtnChngOptLogPage", "m_pBtnChngOptLogPage"} << 1;
        QTest::newRow("and back") << QStringList{"m_pBtnChngOptLogPage", "m_pBtnChngAlarmLogPage"} << 0;
    }

    void msgPanelPageButtons()
    {
        QFETCH(QStringList, clicks);
        QFETCH(int, page);
        MsgWidget panel;
        // The Latin-1 bytes are a temporary that lives until the end of the full statement, which
        // is long enough for the lookup.
        for (const QString& name : clicks)
            Child<QPushButton>(&panel, name.toLatin1().constData())->click();
        QCOMPARE(Child<QStackedWidget>(&panel, "m_pStackedWidgetMsg")->currentIndex(), page);
        QCOMPARE(Child<QPushButton>(&panel, "m_pBtnChngAlarmLogPage")->isChecked(), page == 0);
    }

    void msgPanelAnyOtherSenderShowsOperations()
    {
        MsgWidget panel;
        // Called this way the slot has no sender at all, and that must lead to page 1 as well.
        QMetaObject::invokeMethod(&panel, "OnChangeLogPage");
        QCOMPARE(Child<QStackedWidget>(&panel, "m_pStackedWidgetMsg")->currentIndex(), 1);

        // Back to page 0 first, otherwise the last check would pass without any switch having
        // happened.
        Child<QPushButton>(&panel, "m_pBtnChngAlarmLogPage")->click();
        QPushButton stranger;
        // The string form of connect goes through the meta-object, so it works whatever the slot's
        // C++ access is.
        connect(&stranger, SIGNAL(clicked()), &panel, SLOT(OnChangeLogPage()));
        stranger.click();
        QCOMPARE(Child<QStackedWidget>(&panel, "m_pStackedWidgetMsg")->currentIndex(), 1);
    }

    void msgPanelCloseKeepsPageAndSwitchAsksTheOwner()
    {
        MsgWidget panel;
        panel.show();
        Child<QPushButton>(&panel, "m_pBtnChngOptLogPage")->click();
        // Closing only hides the panel: shown again, it is still on the operations page.
        Child<QPushButton>(&panel, "m_pBtnAlarmListClose")->click();
        QVERIFY(panel.isHidden());
        panel.show();
        QCOMPARE(Child<QStackedWidget>(&panel, "m_pStackedWidgetMsg")->currentIndex(), 1);

        QSignalSpy switches(&panel, &MsgWidget::SwitchScreenMsgListSignal);
        Child<QPushButton>(&panel, "m_pBtnListSwitch")->click();
        QCOMPARE(switches.count(), 1);
        // The switch button just emits its signal. Hiding or moving the panel is left to whoever
        // is connected.
        QVERIFY(panel.isVisible());
    }

    // Alarm status panel

    void gaugeStartsAtZeroUnreadAndEmptyDay()
    {
        AlarmStatusWidget gauge;
        QCOMPARE(Child<QLabel>(&gauge, "label_3")->text(), QString("0"));
        // Today's count is empty until a number is set or an alarm arrives, unlike the unread
        // count, which starts as 0.
        QCOMPARE(Child<QLabel>(&gauge, "label_4")->text(), QString());
        QCOMPARE(Child<QLabel>(&gauge, "label_1")->text(), Utf8("未读\n警情"));
        QCOMPARE(Child<QLabel>(&gauge, "label_2")->text(), Utf8("今日\n警情"));
        QCOMPARE(Child<QPushButton>(&gauge, "pushButton_2")->text(), Utf8("实时警情"));
        QCOMPARE(Child<QPushButton>(&gauge, "pushButton")->text(), Utf8("全部警情"));
    }

    void gaugeCounters_data()
    {
        QTest::addColumn<QString>("operations");
        QTest::addColumn<QString>("unread");
        QTest::addColumn<QString>("today");
        // n = new alarm, r = marked read, u<k> = unread from the server, t<k> = day count, z = new day
        QTest::newRow("read at zero stays zero") << "r" << "0" << "";
        // The empty day label counts as 0, so the first alarm turns it into 1.
        QTest::newRow("first alarm on an empty day") << "n" << "1" << "1";
        QTest::newRow("alarms and reads") << "n n n r" << "2" << "3";
        QTest::newRow("server counts then alarm") << "u7 t20 n" << "8" << "21";
        // A new day writes a visible 0, not the empty text of the start, and leaves the unread
        // count alone.
        QTest::newRow("new day keeps unread") << "u5 t9 z" << "5" << "0";
        QTest::newRow("negative unread is shown") << "u-10" << "-10" << "";
        // A count from the server is shown as it is, even below zero; the floor applies when an
        // alarm is read. From -10 one read would give -11, which becomes 0.
        QTest::newRow("read from negative floors at zero") << "u-10 r" << "0" << "";
        QTest::newRow("large unread") << "u150" << "150" << "";
        QTest::newRow("read never touches the day") << "t4 r r" << "0" << "4";
    }

    void gaugeCounters()
    {
        QFETCH(QString, operations);
        QFETCH(QString, unread);
        QFETCH(QString, today);
        AlarmStatusWidget gauge;
        for (const QString& op : operations.split(' ', Qt::SkipEmptyParts)) {
            // The first letter chooses the call and the rest is its number: u-10 becomes
            // SetUnreadCount(-10). A letter without a case is skipped silently, so a typing error
            // in a row shows up only in the final counts.
            switch (op[0].toLatin1()) {
            case 'n': gauge.UpdateAlarmCount(true); break;
            case 'r': gauge.UpdateAlarmCount(false); break;
            case 'u': gauge.SetUnreadCount(op.mid(1).toInt()); break;
            case 't': gauge.SetTodayCount(op.mid(1).toInt()); break;
            case 'z': gauge.ResetTodayCount(); break;
            }
        }
        QCOMPARE(Child<QLabel>(&gauge, "label_3")->text(), unread);
        QCOMPARE(Child<QLabel>(&gauge, "label_4")->text(), today);
    }

    void gaugePointerAngle_data()
    {
        QTest::addColumn<int>("unread");
        QTest::addColumn<int>("angle");
        // The expected angles fit 42 + unread * 276 / 100, with the product cut towards zero and
        // unread capped at 100. So 50 gives 42 + 138 = 180, and 150 gives the same 318 as 100.
        QTest::newRow("none") << 0 << 42;
        QTest::newRow("half") << 50 << 180;
        QTest::newRow("full") << 100 << 318;
        QTest::newRow("beyond full") << 150 << 318;
        // There is no lower limit: -27.6 is cut to -27, which makes 15. Cutting the sum of 14.4
        // instead would give 14.
        QTest::newRow("negative") << -10 << 15;
        QTest::newRow("truncating") << 1 << 44;
    }

    void gaugePointerAngle()
    {
        QFETCH(int, unread);
        QFETCH(int, angle);
        QCOMPARE(AlarmStatusWidget::PointerAngle(unread), angle);
    }

    void gaugeDrawsThePointerAtTheUnreadAngle_data()
    {
        QTest::addColumn<int>("unread");
        QTest::addColumn<int>("drawnAngle");
        // A second angle where no pointer may be seen. Without it a gauge painted blue all over
        // would pass.
        QTest::addColumn<int>("emptyAngle");
        QTest::newRow("0 unread, lower left") << 0 << 42 << 180;
        QTest::newRow("50 unread, straight up") << 50 << 180 << 42;
        QTest::newRow("150 unread, lower right") << 150 << 318 << 180;
    }

    void gaugeDrawsThePointerAtTheUnreadAngle()
    {
        QFETCH(int, unread);
        QFETCH(int, drawnAngle);
        QFETCH(int, emptyAngle);
        AlarmStatusWidget gauge;
        gauge.SetUnreadCount(unread);
        // grab() draws the widget into a picture without it being shown.
        const QImage picture = gauge.grab().toImage();
        QVERIFY(IsGaugeBlue(picture.pixel(PointerPixel(gauge, drawnAngle))));
        QVERIFY(!IsGaugeBlue(picture.pixel(PointerPixel(gauge, emptyAngle))));
    }

    void gaugeButtonsReachTheMainWindow()
    {
        AlarmStatusWidget gauge;
        Child<QPushButton>(&gauge, "pushButton_2")->click();  // without a main window: nothing
        // The gauge is not told about the host. It has to find it when clicked, and the click made
        // before this line must not show up in the counters.
        FakePanelHost host;
        Child<QPushButton>(&gauge, "pushButton_2")->click();
        Child<QPushButton>(&gauge, "pushButton_2")->click();
        Child<QPushButton>(&gauge, "pushButton")->click();
        QCOMPARE(host.toggles, 2);
        QCOMPARE(host.unreadQueries, 1);
    }

    // Feature tiles

    void tileFitting_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("page");
        QTest::addColumn<QRect>("target");
        // Position is half the page minus half the picture: 364 - 50 = 314 and 215 - 25 = 190.
        // Small pictures are not enlarged.
        QTest::newRow("smaller: own size, centred") << QSize(100, 50) << QSize(728, 430) << QRect(314, 190, 100, 50);
        // Width is limited first: 800 becomes 400 and the height follows to 150. That fits into
        // 300, so the picture is centred with 75 pixels above it.
        QTest::newRow("twice as wide, as high") << QSize(800, 300) << QSize(400, 300) << QRect(0, 75, 400, 150);
        QTest::newRow("too high only") << QSize(200, 200) << QSize(400, 100) << QRect(150, 0, 100, 100);
        // Starting from the page width, the width shrinks until the height fits. At 62 the height
        // is 62 * 200 / 300 = 41, still too high; at 61 it is 40. The halves are rounded
        // separately, so x is 50 - 30 = 20, not 39 / 2 = 19.
        QTest::newRow("both too small: first width that fits")
            << QSize(300, 200) << QSize(100, 40) << QRect(20, 0, 61, 40);
        QTest::newRow("exact fit") << QSize(728, 430) << QSize(728, 430) << QRect(0, 0, 728, 430);
        // Width 1 would still need a height of 30, so the search has to end at 0 and not run on
        // into negative widths.
        QTest::newRow("no width fits: stops at width 0") << QSize(10, 300) << QSize(5, 0) << QRect(2, 0, 0, 0);
        // Here width 1 is enough, because 200 / 300 rounds down to a height of 0.
        QTest::newRow("width 1 fits a flat page") << QSize(300, 200) << QSize(5, 0) << QRect(2, 0, 1, 0);
        QTest::newRow("empty page") << QSize(300, 200) << QSize(0, 0) << QRect(0, 0, 0, 0);
        QTest::newRow("null image") << QSize(0, 0) << QSize(728, 430) << QRect();
    }

    void tileFitting()
    {
        QFETCH(QSize, image);
        QFETCH(QSize, page);
        QFETCH(QRect, target);
        QCOMPARE(FeatureTileWidget::FitPictureRect(image, page), target);
    }

    void tilesLoadTheirPictureFromTheWorkingFolder()
    {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath("images"));
        QImage red(50, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(folder.filePath("images/gdgl.png")));
        const QString previous = QDir::currentPath();
        // The tiles look for images/ relative to the working folder, so it is changed just while
        // the three are built. It is restored before the checks: a failed one returns early and
        // would leave the process inside a folder that is about to be deleted.
        QDir::setCurrent(folder.path());
        QPdtdWidget missing;
        QGdglWidget present;
        QTjfxWidget alsoMissing;
        QDir::setCurrent(previous);

        QCOMPARE(missing.objectName(), QString("QPdtdWidget"));
        QCOMPARE(present.objectName(), QString("QGdglWidget"));
        QCOMPARE(alsoMissing.objectName(), QString("QTjfxWidget"));
        QCOMPARE(present.windowTitle(), QString("Form"));
        QVERIFY(missing.Picture().isNull());
        QCOMPARE(present.Picture().size(), QSize(50, 20));

        present.resize(200, 100);
        const QImage drawn = present.grab().toImage();
        // The 50 x 20 picture is centred on the 200 x 100 tile and covers x from 75 to 124 and y
        // from 40 to 59. The point (100,50) is inside, and x = 70 is just outside.
        QCOMPARE(QColor(drawn.pixel(100, 50)), QColor(Qt::red));
        QVERIFY(QColor(drawn.pixel(70, 50)) != QColor(Qt::red));  // left of the 50-wide picture
        missing.resize(200, 100);
        const QImage empty = missing.grab().toImage();
        // Without a picture the centre must look like the corner, that is, the tile draws only its
        // background.
        QCOMPARE(empty.pixel(100, 50), empty.pixel(0, 0));
    }

    // About and feedback dialogs

    void aboutDialogTexts_data()
    {
        QTest::addColumn<QString>("version");
        // The order of these four texts must match the labels and keys arrays in the test, which
        // are read with the same index.
        QTest::addColumn<QStringList>("branding");  // title, company, website, subtitle; "-" = missing
        QTest::addColumn<bool>("hasFactoryIni");
        QTest::newRow("everything given") << "7.1.2.3" << QStringList{"某某平台", "某某公司", "www.a.cn", "口号"} << true;
        QTest::newRow("some keys missing") << "-" << QStringList{"某某平台", "-", "www.a.cn", "-"} << true;
        QTest::newRow("no branding ini") << "-" << QStringList{"-", "-", "-", "-"} << false;
    }

    void aboutDialogTexts()
    {
        QFETCH(QString, version);
        QFETCH(QStringList, branding);
        QFETCH(bool, hasFactoryIni);
        QTemporaryDir folder;
        ClientPaths::SetProgramFolderForTesting(folder.path());
        // Comes after the folder is set and before the factory path is used, since that path is
        // made from the program folder and the language file's name.
        LanguageLoader::LoadLanguage("zh-CN.qm");
        QCOMPARE(LanguageLoader::FactoryIniPath(), folder.filePath("zh-CN.qm.Factory"));

        // The defaults, as a program folder without settings gives them.
        const char* labels[] = {"label", "label_4", "label_6", "label_2"};
        QStringList defaultTexts;
        {
            // Built before any ini file is written and destroyed at the end of the block, so its
            // texts are the built-in ones that missing keys must fall back to.
            QAboutDialog defaults;
            for (const char* name : labels)
                defaultTexts << Child<QLabel>(&defaults, name)->text();
            QCOMPARE(defaultTexts[0], Utf8("Quellin平台客户端"));
            QCOMPARE(Child<QLabel>(&defaults, "label_3")->text(), QString("VERSION quellinV6.0.0.0"));
        }

        if (version != "-")
            WriteIni(ClientPaths::OptionIniPath(), {{"LocalBase/version", version}});
        const char* keys[] = {"LocalBase/aboutTitle", "LocalBase/company", "LocalBase/website", "LocalBase/subTilte"};
        QList<QPair<QString, QString>> values;
        for (int i = 0; i < 4; ++i) {
            // A missing key is left out of the file entirely. Writing an empty value would test a
            // different case.
            if (branding[i] != "-")
                values.append({keys[i], branding[i]});
        }
        if (hasFactoryIni)
            WriteIni(LanguageLoader::FactoryIniPath(), values);

        QAboutDialog dialog;
        // The dialog has its texts once it is constructed, so the override can go now, before a
        // failed check could return and leave it set for later tests.
        ClientPaths::SetProgramFolderForTesting(QString());
        QCOMPARE(Child<QLabel>(&dialog, "label_3")->text(),
                 QString("VERSION quellinV%1").arg(version == "-" ? "6.0.0.0" : version));
        for (int i = 0; i < 4; ++i) {
            // Each text falls back by itself: with a title but no company, the given title appears
            // beside the default company.
            const QString expected = branding[i] == "-" ? defaultTexts[i] : branding[i];
            QCOMPARE(Child<QLabel>(&dialog, labels[i])->text(), expected);
        }
        QCOMPARE(dialog.windowTitle(), Utf8("关于"));
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
    }

    void aboutDialogClosesByEitherButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("title bar") << "m_pBtnClose";
        QTest::newRow("ok") << "pushButton";
    }

    void aboutDialogClosesByEitherButton()
    {
        QFETCH(QString, button);
        QAboutDialog dialog;
        dialog.show();
        Child<QPushButton>(&dialog, button.toLatin1().constData())->click();
        QVERIFY(dialog.isHidden());
        // Rejected is a dialog's initial result and also what a plain close gives, so Accepted
        // shows that the title bar button accepts just as OK does.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void feedbackContactIsCutWhileTyping()
    {
        QQuestionUploadDlg dialog;
        auto* contact = Child<QLineEdit>(&dialog, "lineEdit_2");
        QTest::keyClicks(contact, QString(300, 'a'));
        // Typed key by key, the first 256 characters stay and the other 44 are dropped.
        QCOMPARE(contact->text().size(), 256);
        QVERIFY(Child<QLineEdit>(&dialog, "lineEdit")->isReadOnly());
        // A QTextBrowser is read-only by default, so the dialog has to switch that off for the
        // user to be able to write in it.
        QVERIFY(!Child<QTextBrowser>(&dialog, "textBrowser")->isReadOnly());
        QCOMPARE(Child<QTextBrowser>(&dialog, "textBrowser")->placeholderText(),
                 Utf8("1. 请详细描述您的问题。\n2. 请尽量上传出现问题时的截图。\n3. 请留下您的真实联系方式，以便工作人员联系您。"));
    }

    void feedbackSendAndBrowseLeaveTheDialogAsItIs()
    {
        QQuestionUploadDlg dialog;
        dialog.show();
        auto* content = Child<QTextBrowser>(&dialog, "textBrowser");
        // Both fields are filled before the clicks so that a cleared or changed text would be
        // noticed afterwards.
        content->setPlainText("camera 3 shows no picture");
        Child<QLineEdit>(&dialog, "lineEdit_2")->setText("13800000000");
        Child<QPushButton>(&dialog, "pushButton_2")->click();
        Child<QPushButton>(&dialog, "pushButton")->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(content->toPlainText(), QString("camera 3 shows no picture"));
        QCOMPARE(Child<QLineEdit>(&dialog, "lineEdit")->text(), QString());
        QCOMPARE(Child<QLineEdit>(&dialog, "lineEdit_2")->text(), QString("13800000000"));

        Child<QPushButton>(&dialog, "m_pBtnClose")->click();
        QVERIFY(dialog.isHidden());
        // Rejected is also the value before any closing, so it is the isHidden() check above that
        // proves the button works.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void feedbackEscapeRejects()
    {
        QQuestionUploadDlg dialog;
        dialog.show();
        // The key goes to the dialog itself, not to one of its input fields.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isHidden());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // Help panel

    void helpPanelShowsTheTasksOfTheUserType_data()
    {
        QTest::addColumn<int>("userType");
        QTest::addColumn<bool>("deviceGroup");
        QTest::addColumn<bool>("deleteDevice");
        // Type 1 gets the device group and the delete button, types 3 and 9 the group without it,
        // types 2 and 4 neither.
        QTest::newRow("super") << 1 << true << true;
        QTest::newRow("area") << 2 << false << false;
        QTest::newRow("operations") << 3 << true << false;
        QTest::newRow("alarm receiving") << 4 << false << false;
        QTest::newRow("retail") << 9 << true << false;
    }

    void helpPanelShowsTheTasksOfTheUserType()
    {
        QFETCH(int, userType);
        QFETCH(bool, deviceGroup);
        QFETCH(bool, deleteDevice);
        FakePanelHost host;
        // Set before the panel is built, so it does not matter whether the panel reads the user
        // type on construction or on showing.
        host.userType = userType;
        HelpWidget help;
        // Children of a hidden widget are never visible, so without this each expected true would
        // fail.
        help.show();
        QCOMPARE(Child<QGroupBox>(&help, "groupBox_2")->isVisible(), deviceGroup);
        QCOMPARE(Child<QPushButton>(&help, "pushButton_9")->isVisible(), deleteDevice);
        QVERIFY(Child<QGroupBox>(&help, "groupBox")->isVisible());
        QCOMPARE(help.windowTitle(), Utf8("帮助面板"));
        QVERIFY(help.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(help.m_nTask, 0);
        QCOMPARE(help.m_nStep, 0);
    }

    void helpTaskButtonsStartTheirTour_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("task");
        // The numbers in the button names do not follow the tasks: pushButton_4 starts task 0,
        // while pushButton starts task 6. The user tasks come last.
        QTest::newRow("distribute") << "pushButton_4" << "添加(分配)设备" << 0;
        QTest::newRow("modify device") << "pushButton_5" << "修改设备资料" << 1;
        QTest::newRow("cancel distribution") << "pushButton_6" << "解除分配" << 2;
        QTest::newRow("bind") << "pushButton_7" << "绑定设备" << 3;
        QTest::newRow("unbind") << "pushButton_8" << "解除绑定" << 4;
        QTest::newRow("delete device") << "pushButton_9" << "删除设备" << 5;
        QTest::newRow("add user") << "pushButton" << "添加用户" << 6;
        QTest::newRow("modify user") << "pushButton_2" << "修改用户" << 7;
        QTest::newRow("delete user") << "pushButton_3" << "删除用户" << 8;
    }

    void helpTaskButtonsStartTheirTour()
    {
        QFETCH(QString, button);
        QFETCH(QString, text);
        QFETCH(int, task);
        FakePanelHost host;
        HelpWidget help;
        help.show();
        auto* taskButton = Child<QPushButton>(&help, button.toLatin1().constData());
        QCOMPARE(taskButton->text(), text);
        // click() needs an enabled button, not a visible one, so this works even for a button that
        // the panel hides from the host's user type.
        taskButton->click();
        QVERIFY(help.isHidden());
        // Exactly one request, for step 0 of the task, and the panel is out of the way. The extra
        // parentheses keep the commas of the type and the braces from splitting the macro's
        // arguments.
        QCOMPARE(host.guideSteps, (QVector<QPair<int, int>>{{task, 0}}));
    }

    void helpPanelClosesByEscapeAndTitleButton()
    {
        FakePanelHost host;
        HelpWidget help;
        help.show();
        QTest::keyClick(&help, Qt::Key_Escape);
        QVERIFY(help.isHidden());
        help.show();
        // Some other key must not close the panel, so the reaction belongs to Escape and not to
        // any key press.
        QTest::keyClick(&help, Qt::Key_A);
        QVERIFY(help.isVisible());
        Child<QPushButton>(&help, "m_pBtnClose")->click();
        QVERIFY(help.isHidden());
        // Dismissing the panel, by key or by button, must not start a tour.
        QVERIFY(host.guideSteps.isEmpty());
    }
};

QTEST_MAIN(MainWindowPanelsTest)
#include "MainWindowPanelsTest.moc"
