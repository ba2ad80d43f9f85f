#pragma once
#include "QSendToServerBuffer.h"

class QLoginWidget;

// A pending login or WeChat check-code request of the login dialog.
class QLoginSendBuffer : public QSendToServerBuffer {
    Q_OBJECT
public:
    explicit QLoginSendBuffer(QLoginWidget* owner, QObject* parent = nullptr);

    QLoginWidget* m_pLoginWidget;
};
