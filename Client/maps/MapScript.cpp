/*
 * Converts between program values and the texts exchanged with map pages. The script builders
 * escape text through Quote, or percent-encode it, and write coordinates through Number.
 * DevPosEntry produces list entries that FindDevPosEntry later parses and DevPosDataFile wraps
 * into a data file, so these three must agree on the entry layout. In the other direction
 * SplitCommand takes a page's address apart, then Fields splits and decodes the argument. The last
 * two functions handle the tile server's address template.
 */
#include "MapScript.h"

#include <QUrl>

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace MapScript {

// Without this, a quote in a name would end the script's string early: it's becomes it\'s. The
// eight extra characters reserved are only headroom; the string still grows if more are escaped.
QString Quote(const QString& text) {
    QString quoted;
    quoted.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': quoted += QLatin1String("\\\\"); break;
        case '\'': quoted += QLatin1String("\\'"); break;
        case '\n': quoted += QLatin1String("\\n"); break;
        case '\r': quoted += QLatin1String("\\r"); break;
        default: quoted += c;
        }
    }
    return quoted;
}

QString Number(double value) { return QString::number(value, 'g', 6); }

QString InsertMarker(const QString& deviceId, const QString& text, const QString& alarmId, const QString& alarmTime,
                     const QString& eventText, double longitude, double latitude, bool autoPosition) {
    // The arguments go in through one multi-argument arg call, which substitutes in a single pass.
    // Chained calls would rescan inserted text, so a device name containing %3 would be replaced
    // as if it were a placeholder.
    return QString("InsertMarker('%1','%2','%3','%4','%5',%6,%7,%8)")
        .arg(Quote(deviceId), Quote(text), Quote(alarmId), Quote(alarmTime), Quote(eventText), Number(longitude),
             Number(latitude), autoPosition ? QStringLiteral("1") : QStringLiteral("0"));
}

QString RemoveOneOverlay(const QString& deviceId, const QString& alarmId) {
    return QString("RemoveOneoverlay('%1','%2')").arg(Quote(deviceId), Quote(alarmId));
}

QString RemoveOverlay() { return QStringLiteral("RemoveOverlay()"); }

QString SetMapCenterPos(const QString& deviceId, const QString& alarmId, double longitude, double latitude, int zoom) {
    return QString("SetMapCenterPos('%1','%2',%3,%4,%5)")
        .arg(Quote(deviceId), Quote(alarmId), Number(longitude), Number(latitude), QString::number(zoom));
}

QString PosByAddr(const QString& address) { return "posByAddr('" + Quote(address) + "')"; }

// quotedName must already carry its quotes and escapes, as FindDevPosEntry returns it; passing it
// through Quote would escape it twice. The coordinates are likewise pasted as text, so they are
// not rounded again.
QString PosDev(const QString& deviceId, const QString& quotedName, const QString& longitude, const QString& latitude) {
    return "posDev('" + Quote(deviceId) + "'," + quotedName + "," + longitude + "," + latitude + ")";
}

QString InitInfowinSize() { return QStringLiteral("InitInfowinSize()"); }

// The location needs no Quote: percent-encoding turns a single quote into %27 and a backslash into
// %5C, so nothing in it can end the string.
QString SetDatas(const QString& deviceId, double longitude, double latitude, const QString& location) {
    return QString("SetDatas('%1',%2,%3,'%4')")
        .arg(Quote(deviceId), Number(longitude), Number(latitude), PercentEncode(location));
}

QString DevPosEntry(double longitude, double latitude, const QString& deviceId, const QString& name) {
    return QString("[%1,%2,1,'%3','%4'],").arg(Number(longitude), Number(latitude), Quote(deviceId), Quote(name));
}

namespace {
// Reads a quoted field of an entry starting at pos (on the opening quote); returns the index after
// the closing quote, or -1.
int SkipQuoted(const QString& text, int pos) {
    if (pos >= text.size() || text[pos] != QLatin1Char('\''))
        return -1;
    for (int i = pos + 1; i < text.size(); ++i) {
        // Steps over the escaped character, so an escaped quote does not close the field: for
        // 'a\'b' starting at 0 the result is 6, not 4.
        if (text[i] == QLatin1Char('\\'))
            ++i;
        else if (text[i] == QLatin1Char('\''))
            return i + 1;
    }
    return -1;
}

QString Unquote(const QString& quoted) {
    QString plain;
    for (int i = 1; i + 1 < quoted.size(); ++i) {
        QChar c = quoted[i];
        // The bound keeps the closing quote out of reach, so a backslash right before it is copied
        // as a plain character.
        if (c == QLatin1Char('\\') && i + 2 < quoted.size()) {
            c = quoted[++i];
            if (c == QLatin1Char('n'))
                c = QLatin1Char('\n');
            else if (c == QLatin1Char('r'))
                c = QLatin1Char('\r');
        }
        plain += c;
    }
    return plain;
}
} // namespace

// Walks the entries in order and returns the first match; a malformed entry ends the search with
// nothing, even if a good one follows. For [113.9,22.5,1,'A1','Gate'], the commas are at 6, 11 and
// 13, the id spans 14 to 17 and the name 19 to 24, so idEnd is 18 and nameEnd 25.
std::optional<DevPosFields> FindDevPosEntry(const QString& entries, const QString& deviceId) {
    if (deviceId.isEmpty())
        return std::nullopt;
    int pos = 0;
    while (pos < entries.size()) {
        if (entries[pos] != QLatin1Char('[')) {
            ++pos;
            continue;
        }
        // [lon,lat,1,'id','name']
        const int c1 = entries.indexOf(QLatin1Char(','), pos);
        const int c2 = c1 < 0 ? -1 : entries.indexOf(QLatin1Char(','), c1 + 1);
        const int c3 = c2 < 0 ? -1 : entries.indexOf(QLatin1Char(','), c2 + 1);
        if (c3 < 0)
            return std::nullopt;
        const int idEnd = SkipQuoted(entries, c3 + 1);
        if (idEnd < 0 || idEnd >= entries.size() || entries[idEnd] != QLatin1Char(','))
            return std::nullopt;
        const int nameEnd = SkipQuoted(entries, idEnd + 1);
        if (nameEnd < 0)
            return std::nullopt;
        // The id is compared unescaped, since the list holds it as Quote wrote it.
        if (Unquote(entries.mid(c3 + 1, idEnd - c3 - 1)) == deviceId)
            return DevPosFields{entries.mid(pos + 1, c1 - pos - 1), entries.mid(c1 + 1, c2 - c1 - 1),
                                entries.mid(idEnd + 1, nameEnd - idEnd - 1)};
        // Resuming after the name keeps a bracket inside an id or name from being taken for the
        // start of an entry.
        pos = nameEnd;
    }
    return std::nullopt;
}

QString JsonString(const QString& text) {
    QString json = QStringLiteral("\"");
    for (const QChar c : text) {
        const ushort u = c.unicode();
        switch (u) {
        case '"': json += QLatin1String("\\\""); break;
        case '\\': json += QLatin1String("\\\\"); break;
        case '\b': json += QLatin1String("\\b"); break;
        case '\f': json += QLatin1String("\\f"); break;
        case '\n': json += QLatin1String("\\n"); break;
        case '\r': json += QLatin1String("\\r"); break;
        case '\t': json += QLatin1String("\\t"); break;
        default:
            if (u < 0x20)
                json += QString("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
            else
                json += c;
        }
    }
    json += QLatin1Char('"');
    return json;
}

// The data value is a JSON string holding the array's text, not an array, hence the second layer
// of escaping. An empty list gives "[]". The total is written as passed and not checked against
// the entries.
QByteArray DevPosDataFile(const QString& entries, int total) {
    QString list = entries;
    if (!list.isEmpty())
        list.chop(1);  // the trailing comma
    const QString json = "{\"NearestTime\":\"2014-08-29 15:20:00\",\"data\":" + JsonString("[" + list + "]") +
                         ",\"dataType\":\"devPos\",\"errorno\":0,\"rt_loc_cnt\":47764510,\"total\":" +
                         QString::number(total) + ",\"userTime\":\"2014-08-29 15:32:11\"}";
    return ("var data = " + json).toUtf8();
}

QString PercentEncode(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

QString PercentDecode(const QString& text) { return QUrl::fromPercentEncoding(text.toUtf8()); }

double ReadNumber(const QString& text) {
    // Created once and kept for the life of the process. Passing it to strtod_l leaves the process
    // locale alone; under a decimal-comma locale plain strtod would read 22.5 as 22.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const QByteArray bytes = text.toUtf8();
    return strtod_l(bytes.constData(), nullptr, cLocale);
}

// A raw colon inside the argument makes a third part and rejects the command, so it must arrive as
// %3A. "Name:" leaves one part and is rejected too, while "Name::x" passes.
std::optional<Command> SplitCommand(const QString& address) {
    const QStringList parts = address.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return std::nullopt;
    return Command{parts[0], parts[1]};
}

QStringList Fields(const QString& argument, QChar separator, bool keepEmpty) {
    // Splitting comes before decoding so that an encoded separator stays within its field: with a
    // comma, "a%2Cb,c" gives "a,b" and "c".
    QStringList fields = argument.split(separator, keepEmpty ? Qt::KeepEmptyParts : Qt::SkipEmptyParts);
    for (QString& field : fields)
        field = PercentDecode(field);
    return fields;
}

} // namespace MapScript

QUrl MapScript::TileServerOrigin(const QString& addressTemplate) {
    const QString text = addressTemplate.trimmed();
    for (const char* part : {"{z}", "{x}", "{y}"})
        if (!text.contains(QLatin1String(part)))
            return QUrl();
    // Digits stand in for the placeholders because strict parsing does not accept braces; a brace
    // still left means an unknown placeholder.
    QString rest = text;
    for (const char* part : {"{z}", "{x}", "{y}"})
        rest.replace(QLatin1String(part), QLatin1String("0"));
    if (rest.contains(QLatin1Char('{')) || rest.contains(QLatin1Char('}')))
        return QUrl();
    const QUrl url(rest, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
        url.host().isEmpty() || !url.userInfo().isEmpty())
        return QUrl();
    QUrl origin;
    origin.setScheme(url.scheme());
    origin.setHost(url.host());
    // The port is always written out, so a template without one yields 443 for https and 80 for
    // http.
    origin.setPort(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
    return origin;
}

// The {z}, {x} and {y} placeholders stay in the text for the page to fill in.
QString MapScript::TileSourceScript(const QString& addressTemplate, const QString& attribution) {
    return QString("var mapTileSource = {url: '%1', attribution: '%2'};")
        .arg(Quote(addressTemplate.trimmed()), Quote(attribution));
}
