#pragma once
#include "QSendToServerBuffer.h"

class MainWidget;

// The main window's area-list request for one device list type.
class CGroupListSendBuffer : public QSendToServerBuffer {
    Q_OBJECT
public:
    CGroupListSendBuffer(int32_t listType, MainWidget* owner, QObject* parent = nullptr);
    ~CGroupListSendBuffer() override;

    int32_t m_nListType;
    MainWidget* m_pOwner;
};
