#pragma once
// CDateTimeCtrl over the "SysDateTimePick32" class (DTS_TIMEFORMAT for a time, DTS_UPDOWN for the
// spin form), and CTime, the calendar time the pages read from it. DTN_DATETIMECHANGE reaches the
// parent when the operator changes the value.
#include "platform/mfc/CWnd.h"

#include <ctime>

class TARSEL_EXPORT CTime {
public:
    CTime() = default;
    explicit CTime(time_t t) : time_(t) {}
    CTime(int year, int month, int day, int hour, int minute, int second);
    explicit CTime(const SYSTEMTIME& st);
    static CTime GetCurrentTime();
    time_t GetTime() const { return time_; }
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday
    BOOL GetAsSystemTime(SYSTEMTIME& st) const;
    CString Format(LPCTSTR format) const;  // strftime conversions
    bool operator==(const CTime& o) const { return time_ == o.time_; }
    bool operator<(const CTime& o) const { return time_ < o.time_; }

private:
    time_t time_ = 0;
};

class TARSEL_EXPORT CDateTimeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL SetTime(const SYSTEMTIME* time);
    BOOL SetTime(const CTime& time);
    DWORD GetTime(SYSTEMTIME* time) const;
    DWORD GetTime(CTime& time) const;
    // Format pictures as the control takes them: "HH:mm", "yyyy-MM-dd HH:mm:ss" ...
    BOOL SetFormat(LPCTSTR format);
    BOOL SetRange(const CTime* minimum, const CTime* maximum);
};
