#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The texts that pass between the program and its map pages: the scripts the program runs in a
// page and the commands a page sends by navigating to "Name:arguments". Pure functions, so that
// every byte the pages see can be checked without a browser.
namespace MapScript {

// A text value as JavaScript string content between single quotes: a backslash before every
// backslash and single quote, line feed and carriage return as \n and \r.
QString Quote(const QString& text);
// A number in the general format with six significant digits ("%g"): 113.947612 -> "113.948".
QString Number(double value);

QString InsertMarker(const QString& deviceId, const QString& text, const QString& alarmId, const QString& alarmTime,
                     const QString& eventText, double longitude, double latitude, bool autoPosition);
QString RemoveOneOverlay(const QString& deviceId, const QString& alarmId);
QString RemoveOverlay();
QString SetMapCenterPos(const QString& deviceId, const QString& alarmId, double longitude, double latitude, int zoom);
QString PosByAddr(const QString& address);
// posDev with the name given as written in a position entry (quotes included) and the numbers as
// written there.
QString PosDev(const QString& deviceId, const QString& quotedName, const QString& longitude, const QString& latitude);
QString InitInfowinSize();
QString SetDatas(const QString& deviceId, double longitude, double latitude, const QString& location);

// One device of the position list: "[lon,lat,1,'id','name'],".
QString DevPosEntry(double longitude, double latitude, const QString& deviceId, const QString& name);
// The fields of the entry of deviceId in a list of entries (case-sensitive, whole id): the two
// numbers and the quoted name as written there; nothing when the list has no such entry.
struct DevPosFields {
    QString longitude;
    QString latitude;
    QString quotedName;
};
std::optional<DevPosFields> FindDevPosEntry(const QString& entries, const QString& deviceId);
// The whole content of js/dev-data.js for the entries received (each ending in a comma) and
// their number.
QByteArray DevPosDataFile(const QString& entries, int total);
// A JSON string literal (RFC 8259): quotation mark, backslash and control characters escaped.
QString JsonString(const QString& text);

// Location texts travel percent-encoded as UTF-8: every byte but letters, digits and "-._~".
QString PercentEncode(const QString& text);
QString PercentDecode(const QString& text);
// A field read as C's strtod reads it, whatever the process locale: white space skipped, reading
// stops at the first character that cannot continue a number, no number gives 0.
double ReadNumber(const QString& text);

// A page command: the address split at every ':' with empty parts dropped must leave exactly two
// parts; the argument stays as the browser reported it (percent-encoded).
struct Command {
    QString name;
    QString argument;
};
std::optional<Command> SplitCommand(const QString& address);
// The argument's fields split at separator, each percent-decoded once.
QStringList Fields(const QString& argument, QChar separator, bool keepEmpty);

// A tile server's address template ("http://host:port/{z}/{x}/{y}.png"): its origin (scheme, host
// and port), or an invalid URL when the template is no http(s) address with {z}, {x} and {y} and
// no other placeholder.
QUrl TileServerOrigin(const QString& addressTemplate);
// The page variable that names the tiles and their attribution, run before a page's own scripts.
QString TileSourceScript(const QString& addressTemplate, const QString& attribution);

} // namespace MapScript
