/*
 * Measures text in GBK bytes and refuses edits that outgrow the parent line edit.
 */
#include "QValidatorEx.h"

#include <QLineEdit>

#include "platform/TextCodec.h"

QValidatorEx::QValidatorEx(QLineEdit* parent) : QValidator(parent) {}

int QValidatorEx::GbkByteLength(const QString& text) {
    return static_cast<int>(platform::Utf8ToGbk(text.toStdString()).size());
}

QValidator::State QValidatorEx::validate(QString& input, int&) const {
    const auto* edit = qobject_cast<const QLineEdit*>(parent());
    if (!edit) return Acceptable;
    // Invalid, unlike Intermediate, makes the line edit refuse the change: with a limit of 4, two
    // Chinese characters and a letter make 5 bytes.
    return GbkByteLength(input) <= edit->maxLength() ? Acceptable : Invalid;
}
