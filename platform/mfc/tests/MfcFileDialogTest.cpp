// The common file dialogs: MFC filters as Qt's name filters, the test hook, and the real dialog
// choosing, cancelling and saving.
#include "platform/mfc/CFileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Turns the list into a QStringList, which QCOMPARE can compare entry by entry and print when an
// entry differs.
QStringList Strings(const std::vector<CString>& list) {
    QStringList out;
    for (const CString& s : list) out << s.ToQString();
    return out;
}

// Once the dialog is up, types the name into it and accepts it, or rejects it.
void AnswerDialog(const QString& name, bool accept) {
    // The zero timer only queues the work. It fires inside the event loop that DoModal runs, so
    // AnswerDialog has to be called before DoModal, which returns only once the dialog is
    // answered.
    QTimer::singleShot(0, [name, accept] {
        // The timer can fire before the dialog is the active modal widget, so this keeps
        // processing events until it is, for 20 seconds at most.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()), 20000);
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!accept) {
            dialog->reject();
            return;
        }
        // "fileNameEdit" is the object name of the line edit in Qt's own widget dialog; a native
        // platform dialog has no such child to find.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
        // QFileDialog makes accept() protected, so it is invoked by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

}  // namespace

class MfcFileDialogTest : public QObject {
    Q_OBJECT

private slots:
    // The hook outlives the test that sets it. Left in place, it would answer for the tests of the
    // real dialog, and the first hook below refers to locals of its test.
    void cleanup() { mfc::SetFileDialogHookForTesting(nullptr); }

    void mfcFiltersBecomeNameFilters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("parameter files") << "*.dat|*.dat||" << QStringList{"*.dat (*.dat)"};
        // To Qt "*.*" demands a dot in the name, while in an MFC filter it stands for every file,
        // so it has to become "*".
        QTest::newRow("every file matches names without a dot") << "*.*|*.*||" << QStringList{"*.* (*)"};
        // Bars separate descriptions from patterns, and the semicolons inside a pattern list
        // become the spaces Qt expects.
        QTest::newRow("two pairs, several patterns")
            << "Pictures|*.bmp;*.jpg|All files|*.*||" << QStringList{"Pictures (*.bmp *.jpg)", "All files (*)"};
        // The description already ends with its patterns, so they are not appended a second time
        // as "Logs (*.txt) (*.txt)".
        QTest::newRow("description naming its patterns") << "Logs (*.txt)|*.txt||" << QStringList{"Logs (*.txt)"};
        QTest::newRow("empty") << "" << QStringList{};
        // The last pair counts even when the text ends without the closing "||".
        QTest::newRow("no closing bars") << "*.dat|*.dat" << QStringList{"*.dat (*.dat)"};
    }
    void mfcFiltersBecomeNameFilters() {
        QFETCH(QString, filter);
        QFETCH(QStringList, names);
        QCOMPARE(Strings(mfc::FileDialogNameFilters(CString::FromQString(filter))), names);
    }

    void theHookChoosesInsteadOfTheOperator() {
        bool sawOpen = false;
        CString sawFilter;
        // The hook can inspect the dialog it replaces; writing the path and returning true stands
        // for OK, returning false for Cancel.
        mfc::SetFileDialogHookForTesting([&](const CFileDialog& d, CString* path) {
            sawOpen = d.IsOpenDialog();
            sawFilter = d.GetFilter();
            *path = L"/tmp/x/params.dat";
            return true;
        });
        CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, L"*.dat|*.dat||");
        QCOMPARE(dialog.DoModal(), INT_PTR(IDOK));
        QVERIFY(sawOpen);
        QCOMPARE(sawFilter.ToQString(), QStringLiteral("*.dat|*.dat||"));
        QCOMPARE(dialog.GetPathName().ToQString(), QStringLiteral("/tmp/x/params.dat"));
        QCOMPARE(dialog.GetFileName().ToQString(), QStringLiteral("params.dat"));
        QCOMPARE(dialog.GetFileExt().ToQString(), QStringLiteral("dat"));

        // The same object runs again, so the cancelled run must also drop the path that the first
        // run left in it.
        mfc::SetFileDialogHookForTesting([](const CFileDialog&, CString*) { return false; });
        QCOMPARE(dialog.DoModal(), INT_PTR(IDCANCEL));
        QVERIFY(dialog.GetPathName().IsEmpty());
    }

    void theRealDialogOpensAnExistingFile() {
        QTemporaryDir dir;
        QFile file(dir.filePath("params.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        CFileDialog dialog(TRUE, nullptr, dir.filePath("params.dat").toStdWString().c_str(), OFN_HIDEREADONLY,
                           L"*.dat|*.dat||");
        AnswerDialog(dir.filePath("params.dat"), true);
        QCOMPARE(dialog.DoModal(), INT_PTR(IDOK));
        // Both paths are cleaned, so that a redundant separator cannot make equal paths differ.
        QCOMPARE(QDir::cleanPath(dialog.GetPathName().ToQString()), QDir::cleanPath(dir.filePath("params.dat")));
    }

    void theRealDialogCancels() {
        CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, L"*.*|*.*||");
        AnswerDialog(QString(), false);
        QCOMPARE(dialog.DoModal(), INT_PTR(IDCANCEL));
        QVERIFY(dialog.GetPathName().IsEmpty());
    }

    void theRealSaveDialogAddsTheDefaultExtension() {
        QTemporaryDir dir;
        // FALSE asks for a save dialog, and the default extension is given without its dot: the
        // typed "export" comes back as "export.dat".
        CFileDialog dialog(FALSE, L"dat", nullptr, OFN_HIDEREADONLY, L"*.dat|*.dat||");
        AnswerDialog(dir.filePath("export"), true);
        QCOMPARE(dialog.DoModal(), INT_PTR(IDOK));
        QCOMPARE(QDir::cleanPath(dialog.GetPathName().ToQString()), QDir::cleanPath(dir.filePath("export.dat")));
    }
};

QTEST_MAIN(MfcFileDialogTest)
#include "MfcFileDialogTest.moc"
