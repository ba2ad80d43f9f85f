#pragma once
#include <QString>

// The rights of an account: a text of '0' and '1' characters, right N granted when the character
// at position N is '1'. A position at or beyond the end of the text is not granted.
enum JurisdictionFlags : int {
    RightReceiveAlarms = 11,
    RightManageSubDevices = 12,
    RightManageDevices = 13,
    RightViewServerAlarmPictures = 19,
    RightHandleAlarms = 25,
    RightChangeRights = 39,
    RightViewRights = 40,
    RightViewServerAlarmVideo = 53,
    RightViewDeviceRecordings = 54,
    RightDownloadDeviceRecordings = 56,
    RightTalk = 57,
    RightDeviceParameters = 66,
    RightSwitchAppliances = 68,
};

bool HasJurisdiction(const QString& rights, int position);
// Writes '1' (granted) or '0' at position; a shorter text is first padded with blanks up to it.
// A negative position changes nothing and returns false.
bool AppendJurisdictionFlag(QString& rights, int position, bool granted);
