#pragma once
#include <QLineEdit>

// Line edit whose maximum length counts bytes of the GBK form (see QValidatorEx).
class QLineEditEx : public QLineEdit {
    Q_OBJECT
public:
    explicit QLineEditEx(QWidget* parent = nullptr);
};
