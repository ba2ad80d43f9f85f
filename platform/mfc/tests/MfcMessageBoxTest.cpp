// Message boxes: each module's boxes carry the title of its own application object, whichever was
// made last; a box is wide enough for its caption beside the title bar's buttons and for its text.
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <dlfcn.h>

#include <vector>

namespace {

// One of the two test modules (APP_ALPHA, APP_BETA), each with an application object of its own.
struct AppModule {
    // The functions below come from this library, so they can be called only while it stays
    // loaded.
    void* handle = nullptr;
    void (*start)() = nullptr;
    void (*stop)() = nullptr;
    void (*show)(const wchar_t*) = nullptr;

    bool Load(const char* path) {
        // Both modules export the same three names; RTLD_LOCAL keeps them out of the global scope,
        // and dlsym on each handle finds that module's own. RTLD_NOW makes an unresolved function
        // fail here, not at its first call.
        handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return false;
        start = reinterpret_cast<void (*)()>(::dlsym(handle, "StartApp"));
        stop = reinterpret_cast<void (*)()>(::dlsym(handle, "StopApp"));
        show = reinterpret_cast<void (*)(const wchar_t*)>(::dlsym(handle, "ShowBox"));
        // A module that lacks one of the three functions counts as not loaded.
        return start && stop && show;
    }
};

struct Shown {
    QString caption;
    QString text;
};

// Filled by the hook in the order the boxes are raised; whoever counts boxes has to clear it
// first.
std::vector<Shown> g_shown;

// Records each box and answers IDOK at once, so no window appears and no modal loop starts.
void RecordBoxes() {
    mfc::SetMessageBoxHookForTesting([](const CString& caption, const CString& text, UINT) {
        g_shown.push_back({caption.ToQString(), text.ToQString()});
        return IDOK;
    });
}

QString CaptionOfBox(void (*show)(const wchar_t*)) {
    g_shown.clear();
    show(L"设置成功!");
    // Any count other than one gives a text such as "(0 boxes)". It is never empty, so a box that
    // did not come up cannot pass for one without a title.
    return g_shown.size() == 1 ? g_shown[0].caption : QString("(%1 boxes)").arg(g_shown.size());
}

}  // namespace

class MfcMessageBoxTest : public QObject {
    Q_OBJECT

    AppModule alpha_, beta_;

private slots:
    void initTestCase() {
        QVERIFY2(alpha_.Load(APP_ALPHA), ::dlerror());
        QVERIFY2(beta_.Load(APP_BETA), ::dlerror());
    }
    // Runs before every data row, so a test that needs a real box has to remove the hook itself.
    void init() { RecordBoxes(); }
    void cleanup() { mfc::SetMessageBoxHookForTesting(nullptr); }

    // Both orders are tried because a title taken from the application made last would be right
    // for one module in either order.
    void eachModulesBoxesCarryItsOwnTitle_data() {
        QTest::addColumn<bool>("alphaFirst");
        QTest::newRow("alpha's application made first") << true;
        QTest::newRow("beta's application made first") << false;
    }
    void eachModulesBoxesCarryItsOwnTitle() {
        QFETCH(bool, alphaFirst);
        (alphaFirst ? alpha_ : beta_).start();
        (alphaFirst ? beta_ : alpha_).start();
        QCOMPARE(CaptionOfBox(alpha_.show), QString("Alpha"));
        QCOMPARE(CaptionOfBox(beta_.show), QString("Beta"));
        // The program has no application object of its own.
        QVERIFY(!AfxGetApp());
        g_shown.clear();
        AfxMessageBox(L"text");
        QCOMPARE(g_shown.size(), size_t(1));
        QVERIFY(g_shown[0].caption.isEmpty());
        // Both applications go, so that the next row can make them again in the other order.
        alpha_.stop();
        beta_.stop();
    }

    void aModuleWhoseApplicationWentHasNoTitle() {
        alpha_.start();
        beta_.start();
        alpha_.stop();
        // Beta's application is still alive here, and alpha's box must not borrow its title.
        QVERIFY(CaptionOfBox(alpha_.show).isEmpty());
        QCOMPARE(CaptionOfBox(beta_.show), QString("Beta"));
        beta_.stop();
    }

    void aBoxHoldsItsCaptionAndItsText_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("a library's save confirmation") << "Norrim" << "设置成功!";
        QTest::newRow("the other library's") << "Zeltara" << "设置成功!";
        // Here the caption decides the width the box needs; in the next row the text does.
        QTest::newRow("a caption longer than its text") << "报警主机参数设置结果" << "OK";
        QTest::newRow("a text longer than its caption") << "N" << "读取参数失败，请检查设备是否在线";
    }
    void aBoxHoldsItsCaptionAndItsText() {
        QFETCH(QString, caption);
        QFETCH(QString, text);
        // init() has just installed the recording hook, which would keep the real box from
        // appearing.
        mfc::SetMessageBoxHookForTesting(nullptr);
        int width = 0, captionWidth = 0, textWidth = 0, titleLine = 0;
        // Runs inside the modal loop of the MessageBox call below. The locals it captures by
        // reference belong to this function, which stays in that call until the box closes.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()), 20000);
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The width is read only after the box is visible, when its layout has settled its
            // size.
            QTRY_VERIFY_WITH_TIMEOUT(box->isVisible(), 20000);
            width = box->width();
            QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
            // Bold letters are usually wider, so the caption is measured in bold.
            titleFont.setBold(true);
            const QFontMetrics title(titleFont);
            captionWidth = title.horizontalAdvance(caption);
            titleLine = box->style()->pixelMetric(QStyle::PM_TitleBarHeight);
            textWidth = QFontMetrics(box->font()).horizontalAdvance(text);
            box->accept();
        });
        QCOMPARE(MessageBox(0, text.toStdWString().c_str(), caption.toStdWString().c_str(), MB_OK), IDOK);
        // A width of 0 means the callback never got to measure. The other values would be 0 as
        // well, and both comparisons below would pass.
        QVERIFY(width > 0);
        // The caption beside an icon and three buttons about as wide as a title bar is high.
        QVERIFY2(width >= captionWidth + 4 * titleLine,
                 qPrintable(QString("%1 < %2 + 4 x %3").arg(width).arg(captionWidth).arg(titleLine)));
        QVERIFY2(width >= textWidth, qPrintable(QString("%1 < %2").arg(width).arg(textWidth)));
    }
};

QTEST_MAIN(MfcMessageBoxTest)
#include "MfcMessageBoxTest.moc"
