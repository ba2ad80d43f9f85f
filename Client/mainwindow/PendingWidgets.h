#pragma once
// The two lists of the message panel belong to other folders of the program. Until a folder
// provides its class, a plain widget of the same name holds its place so that the panel builds and
// runs; the real class is used as soon as its header exists.
#include <QWidget>

#if __has_include("alarms/QAlarmMsgWidget.h")
#include "alarms/QAlarmMsgWidget.h"
#else
class QAlarmMsgWidget : public QWidget
{
public:
    explicit QAlarmMsgWidget(QWidget* parent = nullptr) : QWidget(parent) {}
};
#endif

#if __has_include("devices/QOptResultWidget.h")
#include "devices/QOptResultWidget.h"
#else
class QOptResultWidget : public QWidget
{
public:
    explicit QOptResultWidget(QWidget* parent = nullptr) : QWidget(parent) {}
};
#endif
