/*
 * Registers itself as the panel host for its own lifetime and turns requests into public counters
 * and a list, without showing anything.
 */
#pragma once
#include "PanelHost.h"

#include <QPair>
#include <QVector>

// Records what the panels ask of the main window.
class FakePanelHost : public PanelHost
{
public:
    FakePanelHost() { Register(this); }
    ~FakePanelHost() override { Unregister(this); }

    void ToggleMsgPanel() override { ++toggles; }
    void OnShowUnReadMsgSlot() override { ++unreadQueries; }
    void ShowGuideStep(int task, int step) override { guideSteps.append({task, step}); }
    int CurrentUserType() const override { return userType; }

    int toggles = 0;
    int unreadQueries = 0;
    // Pairs of task and step in call order, repeats kept.
    QVector<QPair<int, int>> guideSteps;
    int userType = 1;
};
