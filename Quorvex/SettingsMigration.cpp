/*
 * Carries an installation's ini values across an update, working on the files below the given
 * program folder. SaveCustomerId and WriteInstalledVersion each copy one value into another ini
 * file. MergeConfigInfo edits ConfigInfo.ini key by key: the customer id selects one of two sets
 * of server keys, missing keys are added and those of the other set removed. Values already
 * present for the chosen set are kept.
 */
#include "SettingsMigration.h"

#include "UpdaterSettings.h"

#include <QDebug>
#include <QFile>
#include <QXmlStreamReader>

using UpdaterSettings::OpenIni;

void SettingsMigration::SaveCustomerId(const QString& programFolder) {
    const int customerId = OpenIni(programFolder + "/ConfigInfo.ini")->value("PARAM/CUSTOMERID", 1).toInt();
    // The temporary settings object ends with this statement, which writes temp.ini before the
    // function returns.
    OpenIni(programFolder + "/temp.ini")->setValue("PARAM/CUSTOMERID", customerId);
}

void SettingsMigration::WriteInstalledVersion(const QString& programFolder) {
    QFile list(programFolder + "/Update.xml");
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Open file hello.xml failure";
        return;
    }
    QXmlStreamReader reader(&list);
    while (!reader.atEnd()) {
        reader.readNext();
        // A list that is malformed before its root leaves Option.ini as it was.
        if (reader.hasError()) break;
        if (reader.isStartElement() && reader.name() == QLatin1String("root") &&
            reader.attributes().hasAttribute("version")) {
            OpenIni(programFolder + "/Option.ini")
                ->setValue("LocalBase/version", reader.attributes().value("version").toString());
            // The version stands on the root element, so the file entries after it need not be
            // parsed.
            break;
        }
    }
}

void SettingsMigration::MergeConfigInfo(const QString& programFolder) {
    auto installed = OpenIni(programFolder + "/ConfigInfo.ini");
    const auto delivered = OpenIni(programFolder + "/tmp/ConfigInfo.ini");
    // Presence alone counts: a key with an empty or unusual value is still the installation's own
    // and is not replaced.
    const auto addMissing = [&](const char* key, const QVariant& value) {
        if (!installed->contains(key)) installed->setValue(key, value);
    };
    const auto removePresent = [&](const char* key) {
        if (installed->contains(key)) installed->remove(key);
    };

    addMissing("PARAM/P2PSTRING", UpdaterSettings::BuiltInP2PString());
    // A missing id counts as 1 and a text that is no number as 0; both lead to the second branch
    // below.
    const int customerId = installed->value("PARAM/CUSTOMERID", "1").toInt();
    // Id 11 uses the REGSERVER and INFOPUSHSERVER keys, other ids the AUTHSERVER keys. An existing
    // CONNECTTYPE survives in both branches.
    if (customerId == 11) {
        removePresent("NET/AUTHSERVERIP");
        removePresent("NET/AUTHSERVERPORT");
        addMissing("PARAM/CONNECTTYPE", 1);
        addMissing("NET/REGSERVERIP", UpdaterSettings::BuiltInPlatformAddress());
        addMissing("NET/REGSERVERPORT", 7809);
        addMissing("NET/INFOPUSHSERVERIP", UpdaterSettings::BuiltInPlatformAddress());
        addMissing("NET/INFOPUSHSERVERPORT", 5879);
    } else {
        // The installed value wins, then the delivered one, then the built-in one: with no port in
        // either file, 7886 is written.
        addMissing("NET/AUTHSERVERIP", delivered->value("NET/AUTHSERVERIP", UpdaterSettings::BuiltInUpdateHost()));
        addMissing("NET/AUTHSERVERPORT", delivered->value("NET/AUTHSERVERPORT", 7886));
        addMissing("PARAM/CONNECTTYPE", 0);
        removePresent("NET/REGSERVERIP");
        removePresent("NET/REGSERVERPORT");
        removePresent("NET/INFOPUSHSERVERIP");
        removePresent("NET/INFOPUSHSERVERPORT");
    }
}
