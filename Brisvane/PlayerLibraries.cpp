/*
 * Binds each entry of the call table to the library function behind it, so that the page reaches
 * both libraries through pointers it was given.
 */
#include "PlayerLibraries.h"

PlayerLibraries PlayerLibraries::Real()
{
    // The entries have no default values and are indeterminate until assigned, so a new one in the
    // struct also needs its line here.
    PlayerLibraries libs;
    libs.initialize = &PLAYAPI_Initialize;
    libs.openPlayHandle = &PLAYAPI_OpenPlayHandle;
    libs.closePlayHandle = &PLAYAPI_ClosePlayHandle;
    libs.openStream = &PLAYAPI_OpenStream;
    libs.closeStream = &PLAYAPI_CloseStream;
    libs.inputStreamData = &PLAYAPI_InputStreamData;
    libs.addPlayWnd = &PLAYAPI_AddPlayWnd;
    libs.removePlayWnd = &PLAYAPI_RemovePlayWnd;
    libs.setReplayMark = &PLAYAPI_SetReplayMark;
    libs.oneFrameReplay = &PLAYAPI_OneFrameReplay;
    libs.posOneFrameReplay = &PLAYAPI_PosOneFrameReplay;
    libs.initDiskRecordInfo = &DVL_InitDiskRecordInfo;
    libs.unInitDiskRecordInfo = &DVL_UnInitDiskRecordInfo;
    libs.getRecordDateInfo = &DVL_GetRecordDateInfo;
    libs.getRecordDateTimeInfo = &DVL_GetRecordDateTimeInfo;
    libs.startRePlay = &DVL_StartRePlay;
    libs.stopRePlay = &DVL_StopRePlay;
    libs.setSpeed = &DVL_SetSpeed;
    libs.singleFrame = &DVL_SingleFrame;
    return libs;
}
