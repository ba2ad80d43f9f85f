#pragma once
// The map pages for tests that run them in the real browser: a scratch program folder with the
// pages and scripts the build put beside the program, and a page script's result.
#include "WebEngineMapBrowser.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QVariant>
#include <QtTest>

#include <memory>
#include <utility>

namespace map_pages {

constexpr int kPageTimeoutMs = 30000;

// Copies the map pages and js/ from the built program folder into to.
inline bool CopyPages(const QString& to)
{
    const QString from = TARSEL_BIN_DIR;
    for (const char* page : {"/AlarmMarker.html", "/GetPosition.html", "/position.html"})
        if (!QFile::copy(from + page, to + page))
            return false;
    QDirIterator files(from + "/js", QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (file.endsWith("/dev-data.js"))
            continue;  // the program writes its own
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

// Waits for a script's result; an invalid variant when the page gives none in time. A result that
// comes later goes to this call's own state, never to the next call's.
inline QVariant Evaluate(WebEngineMapBrowser* browser, const QString& script)
{
    const auto answer = std::make_shared<std::pair<QVariant, bool>>();
    browser->Evaluate(script, [answer](const QVariant& value) { *answer = {value, true}; });
    if (!QTest::qWaitFor([&answer] { return answer->second; }, kPageTimeoutMs))
        qWarning("no result in time for: %s", qPrintable(script));
    return answer->first;
}

}  // namespace map_pages
