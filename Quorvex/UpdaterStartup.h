#pragma once
#include <QString>
#include <QStringList>

class QApplication;
class QTranslator;

// The updater's command line and start-up.
namespace UpdaterStartup {

enum class Mode {
    WriteList,   // "-m <version>": write <program folder>/Update.xml and end
    Usage,       // "-m" without a version: usage text, exit code 2
    QuietCheck,  // "-c": check hidden, show the window only for an update
    Window,      // anything else: the update window
};

// Only arguments 1 and 2 count; comparisons are exact ("-C" is not "-c").
Mode ModeOf(const QStringList& arguments);

// "-m" mode: writes the list on the writer's thread while a local loop runs. 0 when written.
int WriteList(const QString& version);

// <program folder>/updater.qss as the application style sheet; a missing file changes nothing.
void LoadStyleSheet(QApplication& application, const QString& programFolder);
// langs/cn.qm, then langs/zh_CN.qm into the same translator: a load empties it first, so
// zh_CN.qm is the translation in force, and none when it is missing.
void LoadTranslations(QApplication& application, QTranslator& translator, const QString& programFolder);

// The two window modes: builds the update window (hidden for the quiet check) and runs the event
// loop; returns its result.
int RunWindow(QApplication& application, bool quietCheck);

} // namespace UpdaterStartup
