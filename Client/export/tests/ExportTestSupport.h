#pragma once
// Fixtures shared by the export and settings tests: the fixed creation time of the committed
// files, a tree host with known tables, and an operator who answers the program's message boxes.
#include "ExportFileThread.h"
#include "QMessageBoxEx.h"
#include "TreeHost.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTimer>

#include <atomic>

inline QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray Golden(const char* name) {
    return ReadAll(QStringLiteral(TARSEL_TEST_DATA_DIR "/") + QLatin1String(name));
}

// The creation time the committed files carry.
inline QDateTime GoldenCreated() {
    return QDateTime(QDate(2019, 6, 3), QTime(14, 5, 9));
}

// Area table and code tables as the main window would have them; counts the area lookups.
class FixtureTreeHost : public TreeHost {
public:
    FixtureTreeHost() { SetTreeHost(this); }
    ~FixtureTreeHost() override { SetTreeHost(nullptr); }

    bool AreaName(int areaId, QString* name) override {
        ++areaLookups;
        if (!areas.contains(areaId))
            return false;
        *name = areas.value(areaId);
        return true;
    }
    QString LogEventText(int code) override { return logEvents.value(code); }
    QString NetworkTypeText(int code) override { return networkTypes.value(code); }

    QMap<int, QString> areas{{7, Utf8("华东区")}};
    QMap<int, QString> logEvents{{1, Utf8("设备上线")}, {2, Utf8("设备离线")}};
    QMap<int, QString> networkTypes{{0, Utf8("有线")}};
    std::atomic<int> areaLookups{0};
};

// Answers every QMessageBoxEx that runs modally while it lives: "确定" when confirm, else "取消";
// keeps the messages in order.
class BoxAnswerer : public QObject {
public:
    explicit BoxAnswerer(bool confirm) : m_bConfirm(confirm) {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBoxEx*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            messages << box->label_2->text();
            (m_bConfirm ? box->m_pBtnOk : box->m_pBtnCancel)->click();
        });
        m_timer.start();
    }
    QStringList messages;

private:
    bool m_bConfirm;
    QTimer m_timer;
};
