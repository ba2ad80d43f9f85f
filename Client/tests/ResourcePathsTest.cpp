// Every compiled-in resource that the program's sources name (":/..." in code, style sheets and
// forms) is there in a program that links the program's libraries: a missing picture shows as an
// empty button or a blank row and is never reported.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// Path -> where it is first named ("file:line").
QMap<QString, QString> NamedResources(const QString& sourceRoot)
{
    // In a string literal, or in a style sheet's url().
    const QRegularExpression named(QStringLiteral("(?:\"|url\\(\\s*)(:/[^\"'()\\s]+)"));
    QMap<QString, QString> found;
    QDirIterator files(sourceRoot, {"*.cpp", "*.h", "*.qss", "*.ui"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = path.mid(sourceRoot.size() + 1);
        if (relative.contains(QLatin1String("/tests/")) || relative.startsWith(QLatin1String("tests/")))
            continue;  // tests name resources of their own
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QTextStream in(&file);
        for (int line = 1; !in.atEnd(); ++line) {
            const QString text = in.readLine();
            for (auto it = named.globalMatch(text); it.hasNext();) {
                const QString resource = it.next().captured(1);
                if (!found.contains(resource))
                    found.insert(resource, QStringLiteral("%1:%2").arg(relative).arg(line));
            }
        }
    }
    return found;
}

QStringList CompiledIn()
{
    QStringList paths;
    QDirIterator files(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        paths << files.next();
    return paths;
}

TEST(ClientResourcePaths, EveryNamedResourceIsCompiledIn)
{
    const QMap<QString, QString> named = NamedResources(QStringLiteral(CLIENT_SOURCE_DIR));
    // The scan sees the skin's and the widgets' pictures.
    ASSERT_GT(named.size(), 20);
    ASSERT_TRUE(named.contains(QStringLiteral(":/Resources/title/close.png")));
    const QStringList compiledIn = CompiledIn();
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        SCOPED_TRACE((it.key() + QLatin1String(" named in ") + it.value()).toStdString());
        if (it.key().contains(QLatin1Char('%'))) {
            // A name made at run time from a pattern ("%1-hover.png"): some resource fits it.
            QString pattern = QRegularExpression::escape(it.key());
            pattern.replace(QRegularExpression(QStringLiteral("\\\\?%\\d")), QStringLiteral("[^/]+"));
            EXPECT_FALSE(compiledIn.filter(QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'))).isEmpty());
            continue;
        }
        QFile resource(it.key());
        ASSERT_TRUE(resource.exists());
        EXPECT_GT(resource.size(), 0);
        if (it.key().endsWith(QLatin1String(".png"))) {
            EXPECT_FALSE(QImage(it.key()).isNull());
        }
    }
}

}  // namespace
