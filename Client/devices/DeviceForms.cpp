/*
 * Converts between what the device forms show and what the records hold, and lays out their pick
 * lists. The functions keep no state between calls. Unreadable numbers turn into 0 and
 * out-of-range times are clamped, so callers get a usable value without an error path.
 */
#include "DeviceForms.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QSettings>
#include <QWidget>

#include <algorithm>

#include "ClientPaths.h"

namespace deviceforms {

QString Red(const QString& text) { return Coloured(QStringLiteral("#ff0000"), text); }

// The two-argument arg() fills both places in one pass, so a "%1" inside the text is shown as it
// is and not replaced.
QString Coloured(const QString& colour, const QString& text) {
    return QStringLiteral("<font color='%1' size='+1'>%2</font>").arg(colour, text);
}

// The whole text has to be a number that fits: "12" gives 12, while "12a" and "3000000000" both
// give 0.
int32_t IntOf(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

double DoubleOf(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0.0;
}

// For example 116.397428 becomes "116.397".
QString PositionText(double value) { return QString::number(value, 'g', 6); }

int64_t Seconds(const QDateTime& time) { return time.toMSecsSinceEpoch() / 1000; }

QDateTime LocalTime(int64_t seconds) {
    // Seconds far outside any calendar would overflow the milliseconds; clamp to what the editors show.
    constexpr int64_t kLimit = 253402300799;  // 9999-12-31 23:59:59 UTC
    const int64_t clamped = seconds < -kLimit ? -kLimit : (seconds > kLimit ? kLimit : seconds);
    return QDateTime::fromMSecsSinceEpoch(clamped * 1000);
}

QString NowText() {
    // The fixed English locale keeps the digits and layout the same whatever the system's language
    // is.
    return QLocale(QLocale::English).toString(QDateTime::currentDateTime(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QLocale EditorLocale() {
    // Read on each call, so a language saved in the meantime counts the next time a form is
    // filled.
    QSettings ini(ClientPaths::OptionIniPath(), QSettings::IniFormat);
    return ini.value(QStringLiteral("LocalBase/language"), QStringLiteral("zh-CN.qm")).toString() ==
                   QLatin1String("zh-CN.qm")
               ? QLocale(QLocale::Chinese, QLocale::China)
               : QLocale(QLocale::English);
}

void ApplyLocale(QDateTimeEdit* edit, const QLocale& locale) {
    edit->setLocale(locale);
    // The inner line edit and the calendar are widgets with a locale of their own. The calendar
    // exists only for editors with a calendar pop-up, hence the null check.
    if (QLineEdit* inner = edit->findChild<QLineEdit*>())
        inner->setLocale(locale);
    if (edit->calendarWidget())
        edit->calendarWidget()->setLocale(locale);
}

QString WithCallFlag(const QString& digits, bool call) { return (call ? QStringLiteral("+") : QStringLiteral("-")) + digits; }

QString NumberWithoutFlag(const QString& stored, bool* call) {
    *call = stored.startsWith(QLatin1Char('+'));
    // Just one leading sign is taken off, and an empty text comes back empty with the flag false.
    if (stored.startsWith(QLatin1Char('+')) || stored.startsWith(QLatin1Char('-')))
        return stored.mid(1);
    return stored;
}

void StartWait(QLabel* gif, QMovie* movie) {
    gif->show();
    movie->start();
}

void StopWait(QLabel* gif, QMovie* movie) {
    gif->hide();
    movie->stop();
}

QRect PopupRect(const QRect& field, const QSize& form, int height) {
    // QRect::bottom() is the last row inside the field, so the room below starts one further down.
    const int below = form.height() - (field.bottom() + 1);
    const int above = field.top();
    if (height <= below || below >= above)
        return QRect(field.left(), field.bottom() + 1, field.width(), std::min(height, std::max(below, 0)));
    // Example: form height 400, field top 300 and height 20, list height 311. Below are 80, above
    // 300, so the list is cut to 300 and starts at 0.
    const int shown = std::min(height, above);
    return QRect(field.left(), field.top() - shown, field.width(), shown);
}

void PlacePopup(QWidget* popup, const QWidget* field, const QWidget* form, int height) {
    // mapTo() needs form to be an ancestor of field. The result is in the form's coordinates,
    // which are also those of the popup, its child.
    const QRect inForm(field->mapTo(form, QPoint(0, 0)), field->size());
    popup->setGeometry(PopupRect(inForm, form->size(), height));
}

}  // namespace deviceforms
