#pragma once
#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace testing_support {

// Runs the process in another time zone (an IANA name such as "America/New_York") until the object
// goes, then puts back the zone it had, unset included. Local date-times made while it lives belong
// to its zone: compare them before it goes. GUI thread of a test only.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const QByteArray& zone) : hadZone_(qEnvironmentVariableIsSet("TZ")), previous_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone() {
        if (hadZone_)
            qputenv("TZ", previous_);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool hadZone_;
    QByteArray previous_;
};

} // namespace testing_support
