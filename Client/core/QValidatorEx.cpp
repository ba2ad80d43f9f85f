#include "QValidatorEx.h"

#include <QLineEdit>

#include <QTextCodec>

QValidatorEx::QValidatorEx(QLineEdit* parent) : QValidator(parent) {}

int QValidatorEx::GbkByteLength(const QString& text) {
    static QTextCodec* const gbk = QTextCodec::codecForName("GBK");
    return gbk ? gbk->fromUnicode(text).size() : text.toLocal8Bit().size();
}

QValidator::State QValidatorEx::validate(QString& input, int&) const {
    const auto* edit = qobject_cast<const QLineEdit*>(parent());
    if (!edit) return Acceptable;
    return GbkByteLength(input) <= edit->maxLength() ? Acceptable : Invalid;
}
