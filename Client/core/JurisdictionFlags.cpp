/*
 * Reads and writes single rights by their position in the text.
 */
#include "JurisdictionFlags.h"

bool HasJurisdiction(const QString& rights, int position) {
    return position >= 0 && position < rights.size() && rights.at(position) == QLatin1Char('1');
}

bool AppendJurisdictionFlag(QString& rights, int position, bool granted) {
    if (position < 0)
        return false;
    // Right 3 on "11" pads the text to four characters, then gives "11 1".
    if (rights.size() <= position)
        rights = rights.leftJustified(position + 1, QLatin1Char(' '));
    rights[position] = granted ? QLatin1Char('1') : QLatin1Char('0');
    return true;
}
