// Every file dialog of the operator program, opened as the program opens it in the Chinese program,
// on a system whose own locale is another (the test's environment): Qt's own dialog, whose type
// column names a folder in Chinese and whose date column writes dates as the program's language does.
#include "BatchDeviceDeletion.h"
#include "ClientPaths.h"
#include "ImageViewer.h"
#include "LanguageLoader.h"
#include "QExportDialog.h"
#include "QLocalPropertyWidget.h"
#include "maps/QLogicAreaMng.h"
#include "playback/DownloadWidget.h"
#include "playback/Ui_DownloadWidget.h"

#include "Ostrel/Ostrel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <functional>

using DialogOpener = std::function<void()>;
Q_DECLARE_METATYPE(DialogOpener)

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The text of a column in the row of the entry named name, in the folder the details show.
QString RowText(QTreeView* details, const QString& name, int column)
{
    QAbstractItemModel* model = details->model();
    for (int r = 0; r < model->rowCount(details->rootIndex()); ++r) {
        if (model->index(r, 0, details->rootIndex()).data().toString() == name)
            return model->index(r, column, details->rootIndex()).data().toString();
    }
    return QString();
}

// What the operator saw in the dialog before cancelling it.
struct SeenDialog {
    bool opened = false;
    bool qtsOwn = false;
    QString title;
    QString folderType;
    QString date;
};

}  // namespace

class FileDialogsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_program;  // the program folder: settings and language files
    QTemporaryDir m_files;    // what the dialogs are pointed at

    // Once the dialog opened by open() is up, shows m_files in it, notes what it shows and cancels it.
    SeenDialog OpenAndCancel(const DialogOpener& open, const QString& dated)
    {
        SeenDialog seen;
        QObject untilReturned;  // a dialog that never opens leaves no check behind
        QTimer::singleShot(0, &untilReturned, [&] {
            QFileDialog* dialog = nullptr;
            if (!QTest::qWaitFor([&] { return (dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())); },
                                 20000))
                return;
            seen.opened = true;
            seen.qtsOwn = dialog->testOption(QFileDialog::DontUseNativeDialog);
            seen.title = dialog->windowTitle();
            dialog->setDirectory(m_files.path());
            if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
                // The model fills the folder's rows on its own thread.
                (void)QTest::qWaitFor(
                    [&] { return !RowText(details, "folder", 2).isEmpty() && !RowText(details, dated, 3).isEmpty(); },
                    20000);
                seen.folderType = RowText(details, "folder", 2);
                seen.date = RowText(details, dated, 3);
            }
            dialog->reject();
        });
        open();
        return seen;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_program.isValid() && m_files.isValid());
        QVERIFY(QDir(m_program.path()).mkpath("langs"));
        QVERIFY(QFile::copy(TARSEL_BIN_DIR "/langs/zh-CN.qm", m_program.filePath("langs/zh-CN.qm")));
        ClientPaths::SetProgramFolderForTesting(m_program.path());
        // As the program starts in Chinese.
        LanguageLoader::LoadLanguage(QStringLiteral("zh-CN.qm"));
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QVERIFY2(QLocale::system().language() != QLocale::Chinese, "the system's locale must differ");

        QVERIFY(QDir(m_files.path()).mkpath("folder"));
        for (const char* name : {"alarm.wav", "picture.jpg", "records.xls", "devices.txt"}) {
            QFile file(m_files.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(OSTREL_Init() != 0);
    }

    void cleanupTestCase()
    {
        OSTREL_UnInit();
        ClientPaths::SetProgramFolderForTesting(QString());
    }

    void everyDialogSpeaksTheProgramsLanguage_data()
    {
        QTest::addColumn<DialogOpener>("open");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("dated");  // the entry whose date is read

        QTest::newRow("alarm sound of the settings") << DialogOpener([] {
            QLocalPropertyWidget settings;
            settings.m_pBtnSelAlarmsound->click();
        }) << Utf8("请选择一个声音文件") << "alarm.wav";
        QTest::newRow("export to a spreadsheet") << DialogOpener([] {
            QExportDialog exporter(nullptr, 0);
            exporter.SetExportData(Utf8("报警记录"), {{0, Utf8("设备ID")}}, nullptr, 0);
            exporter.m_pBtnAddAll->click();
            QCOMPARE(exporter.m_pListRight->count(), 1);
            exporter.m_pBtnExport->click();
        }) << Utf8("请选择保存文件的路径") << "records.xls";
        QTest::newRow("picture viewer, open") << DialogOpener([] {
            ImageViewer viewer;
            for (QAction* action : viewer.findChildren<QAction*>()) {
                if (action->shortcut() == QKeySequence(QKeySequence::Open))
                    action->trigger();
            }
        }) << Utf8("打开文件") << "picture.jpg";
        QTest::newRow("picture viewer, save as") << DialogOpener([] {
            ImageViewer viewer;
            QImage picture(8, 8, QImage::Format_RGB32);
            picture.fill(Qt::red);
            QVERIFY(viewer.ShowImage(picture, "alarm.jpg"));
            viewer.SaveAsAction()->trigger();
        }) << Utf8("另存为") << "picture.jpg";
        // Folders only: the folder's own date is read.
        QTest::newRow("download folder of the records") << DialogOpener([] {
            DownloadWidget downloads;
            downloads.Form()->pushButton_3->click();
        }) << Utf8("请选择存放路径") << "folder";
        QTest::newRow("picture of a logic area") << DialogOpener([] {
            QLogicAreaMng areas;
            QVERIFY(areas.choosePicture);
            QVERIFY(areas.choosePicture(&areas).isEmpty());
        }) << Utf8("请选择一张图片") << "picture.jpg";
        QTest::newRow("imported device list") << DialogOpener([] {
            QWidget window;
            QVERIFY(BatchDeviceDeletion::PickDeviceListFile(&window).isEmpty());
        }) << Utf8("导入设备列表，一行一个设备") << "devices.txt";
    }
    void everyDialogSpeaksTheProgramsLanguage()
    {
        QFETCH(DialogOpener, open);
        QFETCH(QString, title);
        QFETCH(QString, dated);
        const SeenDialog seen = OpenAndCancel(open, dated);
        QVERIFY(seen.opened);
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.folderType, Utf8("文件夹"));
        QCOMPARE(seen.date, QLocale(QLocale::Chinese, QLocale::China)
                                .toString(QFileInfo(m_files.filePath(dated)).lastModified(), QLocale::ShortFormat));
        // The same under every desktop.
        QVERIFY(seen.qtsOwn);
    }
};

QTEST_MAIN(FileDialogsTest)
#include "FileDialogsTest.moc"
