#pragma once
#include <QValidator>

class QLineEdit;

// Accepts a text whose GBK form is no longer in bytes than its line edit's maximum length, so a
// field of 16 takes 16 ASCII characters but only 8 Chinese ones.
class QValidatorEx : public QValidator {
    Q_OBJECT
public:
    explicit QValidatorEx(QLineEdit* parent);

    State validate(QString& input, int& pos) const override;

    static int GbkByteLength(const QString& text);
};
