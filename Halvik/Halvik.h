#pragma once
// Halvik: the alarm-server communication library. Framed TCP messages over a pool of I/O threads:
// parameter requests, data requests, video streams, an alarm-server client, a server side for
// client programs with alarm pushes, short-message texts and a MySQL connection pool.
//
// The functions keep C++ linkage: callers link against their names decorated with the parameter
// types. Results are 0 for success and -1 for failure; a handle of 0 is refused with -1 (in its
// unsigned form where the result is unsigned long). Handles are the addresses of client objects.
// Callbacks run on library threads; pointers they receive are valid only during the call, and
// narrow texts are in the ANSI code page (GBK).
#include "platform/WinTypes.h"

#define GSM_API TARSEL_EXPORT

#pragma pack(push, 1)

// Identity record: user name and password, both terminated and zero-filled.
struct _tagUserInfo {
    char szUserName[64];
    char szPassword[40];
};
static_assert(sizeof(_tagUserInfo) == 104, "identity record is 104 bytes");

// Alarm record. The library reads the fields named here and carries the rest unread.
struct DIVOAlarmCompleteInfo {
    char szUserId[64];       // 0
    char szUserName[328];    // 64
    char szText392[128];     // 392: copied into short-message records
    char reserved520[1284];  // 520
    char szAlarmKey[128];    // 1804: matched against acknowledgements
    char szEventCode[512];   // 1932: Contact ID code as text, such as "1131"
    int32_t nChannel;        // 2444: counted from 0
    uint32_t dwZoneWord;     // 2448: zone in bits 0-7, partition in bits 8-15
    char reserved2452[636];  // 2452
    char szText3088[64];     // 3088
    int32_t nValue3152;      // 3152
    char reserved3156[560];  // 3156
};
static_assert(sizeof(DIVOAlarmCompleteInfo) == 3716, "alarm record is 3716 bytes");

// Transferred alarm exchanged with client programs; the library does not read its fields.
struct tagTranAlarmInfo {
    BYTE data[52];
};
static_assert(sizeof(tagTranAlarmInfo) == 52, "transferred alarm is 52 bytes");

#pragma pack(pop)

// Descriptor of one data request. The library copies it and hands its copy to the window as
// lParam, with data and length replaced by the bytes delivered (mode 0: a whole frame and its
// length; mode 1: the first record and the number of whole records).
struct _tagServerDataPara {
    char* pData;         // the request: a complete frame, sent unchanged
    int32_t nLength;     // its length in bytes
    uint16_t wCommand;   // carried for the caller
    HWND hWnd;           // receiver of the answer, 0 for none
    uint32_t uMessage;   // message number sent to the window
    int32_t nMode;       // 0: framed messages; 1: a header frame, then fixed-size records
    int32_t nRecordSize; // mode 1: bytes per record, greater than 0
};

typedef void(CALLBACK* IOParamReplyCallback)(char* data, int length, unsigned long user);
typedef void(CALLBACK* GSMMsgCallback)(char* text, unsigned long user);
typedef void(CALLBACK* GSMTranAlarmCallback)(tagTranAlarmInfo* info, unsigned long user);
typedef void(CALLBACK* GSMAlarmNoticeCallback)(int state, DIVOAlarmCompleteInfo* info, unsigned long user);
typedef void(CALLBACK* GSMClientOnlineCallback)(int online, _tagUserInfo* userInfo, unsigned long user);
typedef void(CALLBACK* GSMStreamCallback)(char* data, int length, unsigned long user);
typedef void(CALLBACK* GSMShortMsgCallback)(char* record, unsigned long user);
// Decides a client program's login (user record and the login's extra text): 0 accepts; any
// other value refuses, and the client gets it as the login's result.
typedef int(CALLBACK* GSMClientLoginCheckCallback)(_tagUserInfo* userInfo, char* extraText, unsigned long user);

// Set-up and shut-down.
GSM_API int GSM_Init();
GSM_API int GSM_UnInit();
// Starts the I/O threads: min(processors + 2, 2 x processors, 32). A second start changes nothing.
GSM_API int GSM_StartupEx();
GSM_API int GSM_Startup(char* alarmServerHost, unsigned long alarmServerPort, char* listenHost,
                        unsigned long listenPort);
// Binds and listens on the address given to GSM_Startup before it returns; -1 when it cannot.
GSM_API int GSM_StartListen();
GSM_API int GSM_Stop();

// Parameter client: one 0xA106 request per call; every reply frame's payload reaches the callback.
GSM_API unsigned long GSM_OpenIOParamClient();
GSM_API int GSM_SetIOParamCallBack(unsigned long handle, IOParamReplyCallback callback, unsigned long user);
// xmlLength at most 1852, text at most 83 and host at most 127 characters; port 0 means 7975.
GSM_API int GSM_SendRequestParamData(unsigned long handle, _tagUserInfo* userInfo, char* text, char* host,
                                     int port, char* xml, int xmlLength);
// After it returns no reply reaches the client's callback.
GSM_API unsigned long GSM_CloseIOParamClient(unsigned long handle);

// Callbacks and settings.
GSM_API int GSM_SetMsgCallBack(GSMMsgCallback callback, unsigned long user);
GSM_API int GSM_SetTranAlarmCallBack(GSMTranAlarmCallback callback, unsigned long user);
GSM_API int GSM_SetGSMCallBack(GSMTranAlarmCallback callback, unsigned long user);
GSM_API int GSM_SetSendAlarmNoticeCallBack(GSMAlarmNoticeCallback callback, unsigned long user);
GSM_API int GSM_SetClientOnlineCallBack(GSMClientOnlineCallback callback, unsigned long user);
GSM_API int GSM_SetClientLoginCheckCallBack(GSMClientLoginCheckCallback callback, unsigned long user);
GSM_API int GSM_SetShortMsgCallBack(GSMShortMsgCallback callback, unsigned long user);
// The alarm-server client registers with this record ("admin" when its name is empty) and does
// not register without a password.
GSM_API int GSM_SetAlarmServerInfo(_tagUserInfo* info, int a, int b);
GSM_API int GSM_SetFlag(int flag1, int flag2, int flag3, int flag4, char* template1, char* template2,
                        char* template3, char* template4);

// Alarms and short messages.
// Queues the alarm for the clients logged in under userName (at most 31 characters); 1 queued, 0 refused.
GSM_API int GSM_AddAlarmCompleteInfo(char* userName, DIVOAlarmCompleteInfo* info);
GSM_API int GSM_SendShortMessage(DIVOAlarmCompleteInfo* info);

// Video-stream clients and data requests.
GSM_API unsigned long GSM_OpenGetStream();
GSM_API int GSM_SetStreamInfoCallBack(unsigned long handle, GSMStreamCallback callback, unsigned long user);
GSM_API int GSM_StartVideoStream(unsigned long handle, char* deviceId, int channel, int streamKind, char* host,
                                 int port, int ioclientMode);
GSM_API int GSM_StopVideoStream(unsigned long handle);
GSM_API unsigned long GSM_CloseGetStream(unsigned long handle);
GSM_API unsigned long GSM_RequestDataFromServer(_tagServerDataPara* para, char* host, unsigned long port);

// MySQL connection pool.
GSM_API int GSM_InitMysql(char* host, char* user, char* password, char* database, unsigned port, unsigned flags);
GSM_API int GSM_UnInitMysql();
