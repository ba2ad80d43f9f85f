/*
 * Hands the parent to QObject, which deletes the object with it.
 */
#include "CommonDef.h"

CommonDef::CommonDef(QObject* parent) : QObject(parent) {}
