#pragma once
#include <QMap>
#include <QString>

// Code-to-text tables, filled once at start-up after the translation is installed and only read
// afterwards (GUI thread). A code without a row yields an empty text.
extern QMap<QString, QString> AlarmEventTextTable;  // Contact ID and device event codes
extern QMap<int, QString> LogEventTextTable;
extern QMap<int, QString> NetworkTypeTextTable;
extern QMap<int, QString> DetectorTypeTextTable;

// Fills the four tables with texts translated in the context CommonDef.
void InitTextTables();
