/*
 * Chooses the updater's mode from its arguments and runs it, either writing an update list or
 * showing the update window. WriteList needs no window and returns an exit code, while RunWindow
 * sets up style and translation, builds the window and stays in the event loop until the program
 * quits. Both need the application object to exist.
 */
#include "UpdaterStartup.h"

#include "QCreateUpdateXmlFileThread.h"
#include "Quorvex.h"
#include "UpdaterPaths.h"

#include "platform/ownedwindow/OwnedWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTranslator>

UpdaterStartup::Mode UpdaterStartup::ModeOf(const QStringList& arguments) {
    // Argument 0 is the program itself, so the option is argument 1 and the version argument 2.
    if (arguments.size() >= 2 && arguments.at(1) == QLatin1String("-m"))
        return arguments.size() >= 3 ? Mode::WriteList : Mode::Usage;
    if (arguments.size() >= 2 && arguments.at(1) == QLatin1String("-c")) return Mode::QuietCheck;
    return Mode::Window;
}

int UpdaterStartup::WriteList(const QString& version) {
    auto writer = std::make_unique<QCreateUpdateXmlFileThread>(version);
    QEventLoop loop;
    // Connected before the start, so that even a very short run cannot finish unnoticed.
    QObject::connect(writer.get(), &QThread::finished, &loop, &QEventLoop::quit);
    writer->start();
    // A writer that ends within a millisecond needs no loop; otherwise its finished signal, queued
    // to this thread, ends the loop.
    if (!writer->wait(1)) loop.exec();
    // The finished signal comes shortly before the thread is really over; the result is read and
    // the writer deleted only after that.
    writer->wait();
    return writer->Succeeded() ? 0 : 1;
}

void UpdaterStartup::LoadStyleSheet(QApplication& application, const QString& programFolder) {
    QFile style(programFolder + "/updater.qss");
    if (!style.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    application.setStyleSheet(QString::fromUtf8(style.readAll()));
}

void UpdaterStartup::LoadTranslations(QApplication& application, QTranslator& translator, const QString& programFolder) {
    if (translator.load(programFolder + "/langs/cn.qm")) QApplication::installTranslator(&translator);
    // A failed load leaves the translator empty: Chinese texts then stand as written.
    if (translator.load(programFolder + "/langs/zh_CN.qm")) QApplication::installTranslator(&translator);
    Q_UNUSED(application);
}

int UpdaterStartup::RunWindow(QApplication& application, bool quietCheck) {
    const QString folder = UpdaterPaths::ProgramFolder();
    LoadStyleSheet(application, folder);
    auto translator = std::make_unique<QTranslator>();
    // Loaded before the window is built, so that texts looked up during its construction are
    // already translated.
    LoadTranslations(application, *translator, folder);
    auto dialog = std::make_unique<Quorvex>(quietCheck, nullptr);
    // The updater's prompts have no parent; each stays in front of the window it blocks.
    OwnedWindow::KeepModalWindowsInFront(dialog.get());
    // A window closed without ever being shown (the quiet check) ends the program as well.
    QObject::connect(dialog.get(), &Quorvex::ClosedSignal, &application, &QCoreApplication::quit, Qt::QueuedConnection);
    if (quietCheck)
        dialog->hide();
    else
        dialog->show();
    const int result = QApplication::exec();
    // The window goes first, so the language change caused by removing the translator no longer
    // reaches it; the translator is deleted last.
    dialog.reset();
    QApplication::removeTranslator(translator.get());
    return result;
}
