#pragma once
// The remote playback page replays an alarm's recording for the log page. It belongs to the
// playback folder of the program; until that folder provides it, a plain window of the same name
// holds its place and says which recording was asked for.
#if __has_include("playback/PlayBackPage.h")
#include "playback/PlayBackPage.h"
#else
#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

class PlayBackPage : public QWidget {
public:
    explicit PlayBackPage(QWidget* parent = nullptr) : QWidget(parent), m_pLabel(new QLabel(this)) {
        setObjectName("PlayBackPage");
        setWindowTitle(QCoreApplication::translate("PlayBackPage", "远程回放"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_pLabel);
        resize(480, 120);
    }
    void OpenForAlarm(const QString& id, int mode, int channel, const QString& alarmTime) {
        m_pLabel->setText(QCoreApplication::translate("PlayBackPage", "报警录像 %1 (%2), 通道 %3, 模式 %4")
                              .arg(id, alarmTime)
                              .arg(channel + 1)
                              .arg(mode));
    }
    void HideRestrictedControl() {}

private:
    QLabel* m_pLabel;
};
#endif
