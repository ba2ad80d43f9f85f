#pragma once
#include <QString>

// The settings files that an update never overwrites, brought up to the new version. Each call
// opens and closes its own files; none reports a failure.
namespace SettingsMigration {

// PARAM/CUSTOMERID of ConfigInfo.ini (default 1) into <program folder>/temp.ini.
void SaveCustomerId(const QString& programFolder);
// The root version of <program folder>/Update.xml into LocalBase/version of Option.ini.
void WriteInstalledVersion(const QString& programFolder);
// Adds the keys the new version needs and removes those that do not fit the installation's
// customer id, taking fallbacks from the new version's copy <program folder>/tmp/ConfigInfo.ini.
// A second run over the same files changes nothing.
void MergeConfigInfo(const QString& programFolder);

} // namespace SettingsMigration
