#pragma once
#include <QString>

// The operator's rights text (JurisdictionFlags): right n is granted when character n is '1'.
// A text too short for n grants nothing.
bool HasJurisdiction(const QString& rights, int n);
