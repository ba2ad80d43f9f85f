// The fonts the forms set in code hold under the program's skin, and every other text takes the
// program's 12-pixel base font: a font rule in the style sheet would replace the forms' sizes.
#include "ClientPaths.h"
#include "HelpWidget.h"
#include "ProgramFont.h"
#include "QGuideFrame.h"
#include "QLoginWidget.h"
#include "QSplashDialog.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {

// One window of each kind, shown, so that the style sheet has polished every widget.
struct Windows {
    // Declared first, so it is destroyed last: the temporary folder is still there while the
    // windows below, which were built with it as the program folder, are torn down.
    QTemporaryDir folder;
    std::unique_ptr<QLoginWidget> login;
    std::unique_ptr<QSplashDialog> splash;
    std::unique_ptr<HelpWidget> help;
    std::unique_ptr<QWidget> mainWindow;
    // Not owned here: mainWindow is its Qt parent and deletes it.
    QGuideFrame* guide = nullptr;

    Windows() {
        // Set before the first window is built, so that whatever a constructor looks up through
        // ClientPaths resolves inside the temporary folder and not in a real installation.
        ClientPaths::SetProgramFolderForTesting(folder.path());
        login = std::make_unique<QLoginWidget>();
        splash = std::make_unique<QSplashDialog>();
        help = std::make_unique<HelpWidget>();
        mainWindow = std::make_unique<QWidget>();
        mainWindow->resize(800, 600);
        guide = new QGuideFrame(mainWindow.get());
        guide->ShowStep(QString::fromUtf8("请用鼠标点击 右侧红色虚框内 的功能按钮"), QRect(10, 10, 50, 50), QString());
        // The casts give the list one element type, which the braced range needs. The guide is not
        // in it because it is a child of mainWindow and is shown after its parent.
        for (QWidget* window : {static_cast<QWidget*>(login.get()), static_cast<QWidget*>(splash.get()),
                                static_cast<QWidget*>(help.get()), mainWindow.get()})
            window->show();
        guide->show();
        // Delivers the events that showing has queued, so fonts are read only after the windows
        // have handled them.
        QCoreApplication::processEvents();
    }
    // The override is global to the process, so it is cleared here. The body runs before the
    // members are destroyed, so the windows go away with the default folder already back.
    ~Windows() { ClientPaths::SetProgramFolderForTesting(QString()); }

    // Picks the window by its class name and searches its descendants at any depth. A name other
    // than the three listed falls through to the guide frame, and a widget that is not found gives
    // null, which the callers check.
    QWidget* Find(const QString& window, const QString& name) {
        QWidget* root = window == "QLoginWidget"    ? static_cast<QWidget*>(login.get())
                        : window == "QSplashDialog" ? static_cast<QWidget*>(splash.get())
                        : window == "HelpWidget"    ? static_cast<QWidget*>(help.get())
                                                    : static_cast<QWidget*>(guide);
        return root->findChild<QWidget*>(name);
    }
};

} // namespace

class ProgramFontsTest : public QObject {
    Q_OBJECT
private slots:
    // Sizes are in points, as the forms set them, while the base font is checked in pixels further
    // down. At 96 dots per inch 12 pixels are 9 points, a size no row here uses.
    void formFontsHoldUnderTheSkin_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("bold");
        QTest::newRow("splash percentage") << "QSplashDialog" << "label" << 12 << true;
        QTest::newRow("login version line") << "QLoginWidget" << "m_pLabelLogo" << 8 << false;
        QTest::newRow("login update link") << "QLoginWidget" << "m_pLaCheckUpdate" << 8 << false;
        QTest::newRow("help panel title") << "HelpWidget" << "m_pLabelTitle" << 12 << false;
        QTest::newRow("guided tour prompt") << "QGuideFrame" << "m_pLaMsg" << 22 << false;
    }
    void formFontsHoldUnderTheSkin() {
        QFETCH(QString, window);
        QFETCH(QString, widget);
        QFETCH(int, points);
        QFETCH(bool, bold);
        Windows windows;
        // Without a style sheet the forms' own fonts would hold trivially, and the test would
        // prove nothing about the skin.
        QVERIFY2(!qApp->styleSheet().isEmpty(), "the program's skin is loaded");
        QWidget* found = windows.Find(window, widget);
        QVERIFY(found);
        // QFontInfo tells the font that is really used after matching, whereas QFont only repeats
        // what was asked for.
        const QFontInfo rendered(found->font());
        QCOMPARE(rendered.pointSize(), points);
        QCOMPARE(rendered.bold(), bold);
        // Compares the requested family lists, not the matched font, so the result does not depend
        // on which fonts the machine has.
        QCOMPARE(found->font().families(), ProgramFont::BaseFont().families());
    }

    void otherTextsTakeTheBaseFont_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("widget");
        QTest::newRow("login caption") << "QLoginWidget" << "label";
        QTest::newRow("login button") << "QLoginWidget" << "m_pBtnLogin";
        QTest::newRow("help task button") << "HelpWidget" << "pushButton_4";
        QTest::newRow("guided tour button") << "QGuideFrame" << "m_pBtnQuit";
    }
    void otherTextsTakeTheBaseFont() {
        QFETCH(QString, window);
        QFETCH(QString, widget);
        Windows windows;
        QWidget* found = windows.Find(window, widget);
        QVERIFY(found);
        QCOMPARE(QFontInfo(found->font()).pixelSize(), 12);
        QVERIFY(!QFontInfo(found->font()).bold());
    }

    // The introduction of the help panel is rich text with sizes of its own.
    void helpIntroductionKeepsItsSizes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("points");
        QTest::newRow("heading") << QString::fromUtf8("为了帮助您更快的使用本系统") << 16;
        QTest::newRow("step") << QString::fromUtf8("分配设备给[终端用户]") << 12;
    }
    void helpIntroductionKeepsItsSizes() {
        QFETCH(QString, text);
        QFETCH(int, points);
        Windows windows;
        auto* intro = windows.help->findChild<QTextEdit*>("textEdit");
        QVERIFY(intro);
        // The cursor returned has the match selected and stands at its end. charFormat() describes
        // the character before the position, so the size and weight checked are those of the last
        // character of the match.
        const QTextCursor found = intro->document()->find(text);
        // A null cursor means the wording is not in the document; its format would say nothing
        // about the introduction.
        QVERIFY(!found.isNull());
        QCOMPARE(found.charFormat().font().pointSize(), points);
        QVERIFY(found.charFormat().font().bold());
    }
};

QTEST_MAIN(ProgramFontsTest)
#include "ProgramFontsTest.moc"
