/*
 * Tests the bounds before reading the character at n.
 */
#include "Jurisdiction.h"

bool HasJurisdiction(const QString& rights, int n) { return n >= 0 && n < rights.size() && rights.at(n) == QLatin1Char('1'); }
