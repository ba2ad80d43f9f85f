#pragma once
// CEmptyPage: the frame of a list page whose lines are not shown yet (zone bypass, wireless devices,
// zone settings, overlapped zones, home automation): its title and close box, no request.
#include "framework/CAlarmHostPage.h"

class CEmptyPage : public CAlarmHostPage {
public:
    CEmptyPage(int width, int height, int titleText) : CAlarmHostPage(width, height, titleText) {}

protected:
    void OnReply(const std::string&, pugi::xml_node) override {}
};
