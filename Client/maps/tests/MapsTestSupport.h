#pragma once
// Shared pieces of the maps tests: a browser that records what the program runs in it and lets a
// test play the page's commands, and a scratch program folder.
#include "ClientPaths.h"
#include "MapBrowser.h"
#include "MapLinks.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

class FakeMapBrowser : public MapBrowser {
public:
    explicit FakeMapBrowser(QWidget* parent) : MapBrowser(parent) { All().append(this); }
    ~FakeMapBrowser() override { All().removeOne(this); }

    void Load(const QString& pathOrAddress) override { loads.append(pathOrAddress); }
    void RunScript(const QString& script) override {
        scripts.append(script);
        times.append(clock().elapsed());
    }
    // The page navigates to address; true when the program cancelled it (a command).
    bool Navigate(const QString& address) {
        bool cancel = false;
        emit CommandSignal(address, &cancel);
        return cancel;
    }

    QStringList loads;
    QStringList scripts;
    QList<qint64> times;

    static QList<FakeMapBrowser*>& All() {
        static QList<FakeMapBrowser*> all;
        return all;
    }
    static QElapsedTimer& clock() {
        static QElapsedTimer timer = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return timer;
    }
    static void Install() {
        MapBrowser::SetFactory([](QWidget* parent) { return new FakeMapBrowser(parent); });
    }
};

// A scratch program folder with its own Option.ini; the program's paths point at it.
class ScratchProgramFolder {
public:
    ScratchProgramFolder() { ClientPaths::SetProgramFolderForTesting(dir.path()); }
    ~ScratchProgramFolder() { ClientPaths::SetProgramFolderForTesting(QString()); }
    QString path() const { return dir.path(); }
    void SetOption(const QString& key, const QVariant& value) {
        QSettings(dir.path() + "/Option.ini", QSettings::IniFormat).setValue(key, value);
    }
    QVariant Option(const QString& key) const {
        return QSettings(dir.path() + "/Option.ini", QSettings::IniFormat).value(key);
    }

private:
    QTemporaryDir dir;
};
