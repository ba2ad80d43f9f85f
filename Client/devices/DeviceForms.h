#pragma once
#include <QDateTime>
#include <QLocale>
#include <QRect>
#include <QString>

#include <cstdint>

class QDateTimeEdit;
class QLabel;
class QMovie;
class QWidget;

// Texts and conversions the device administration forms share.
namespace deviceforms {

constexpr const char* kEmailPattern = "^[a-zA-Z0-9._%+-]+@(?!.*\\.\\..*)[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,4}$";
constexpr const char* kLongitudePattern = "^-?(180|1?[0-7]?\\d(\\.\\d{1,6})?)$";
constexpr const char* kLatitudePattern = "^-?(90|[1-8]?\\d(\\.\\d{1,4})?)$";
constexpr const char* kIdPattern = "[a-zA-Z0-9]+$";
constexpr const char* kDigitsPattern = "[0-9]+$";

// "<font color='#ff0000' size='+1'>%1</font>" and the same in another colour ("#000000").
QString Red(const QString& text);
QString Coloured(const QString& colour, const QString& text);

// A number field: 0 for a text that is empty or not a number.
int32_t IntOf(const QString& text);
double DoubleOf(const QString& text);
// Six significant digits, as the position fields show a position.
QString PositionText(double value);

// Seconds since 1970 as a full signed 64-bit count, and back to local time.
int64_t Seconds(const QDateTime& time);
QDateTime LocalTime(int64_t seconds);
// The current local date and time as operation rows show it.
QString NowText();

// The locale of date editors: Chinese when LocalBase/language of Option.ini is "zh-CN.qm" (the
// default), else English.
QLocale EditorLocale();
void ApplyLocale(QDateTimeEdit* edit, const QLocale& locale);

// A stored number with its alarm-call flag: "+" checked, "-" not, then the digits. Reading keeps
// a text without a sign as the whole number, unchecked.
QString WithCallFlag(const QString& digits, bool call);
QString NumberWithoutFlag(const QString& stored, bool* call);

// The wait animation of a status line.
void StartWait(QLabel* gif, QMovie* movie);
void StopWait(QLabel* gif, QMovie* movie);

// Where an area pick list of that height opens for a field (the field's rectangle in the form):
// below the field, as wide as it. A list that would run past the form's bottom edge opens above
// the field when it fits there, else on the roomier side cut to the room there, so that every
// area stays within reach.
QRect PopupRect(const QRect& field, const QSize& form, int height);
// Places the pick list (a child of form) for the field by PopupRect.
void PlacePopup(QWidget* popup, const QWidget* field, const QWidget* form, int height);

}  // namespace deviceforms
