#pragma once
#include <QObject>

// The translation context of the code-to-text tables; start-up keeps one alive while it fills them.
class CommonDef : public QObject {
    Q_OBJECT
public:
    explicit CommonDef(QObject* parent = nullptr);
};
