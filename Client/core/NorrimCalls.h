#pragma once
#include <QString>
#include <QStringList>

// Norrim's two entry points as the program calls them: the language of the parameter dialogs and
// the dialog of one device, which runs modally on the GUI thread and returns when it closes. The
// calls go through this table so that a program built without Norrim, and the tests, see each
// call instead of a dialog. GUI thread only.
struct NorrimCalls {
    void (*setLangFile)(int language) = nullptr;
    void (*velmarDialog)(char* devId, int mode, int deviceInfo) = nullptr;
};

// The calls in force: Norrim's exports when the program is built with Norrim, else the recorder.
NorrimCalls& norrimCalls();
// Restores the calls in force at start.
void ResetNorrimCalls();
// Puts the recorder below in place of Norrim's exports, so that no dialog opens.
void UseNorrimCallRecorder();

// The recorder: every call it received, "INIT_SetLangFile(1)" and
// "INIT_VelmarDialog(<device id>,<mode>,<information word in hexadecimal>)", oldest first.
QStringList RecordedNorrimCalls();
void ClearRecordedNorrimCalls();
