/*
 * Attaches a validator owned by the edit that checks typed text.
 */
#include "QLineEditEx.h"

#include "QValidatorEx.h"

QLineEditEx::QLineEditEx(QWidget* parent) : QLineEdit(parent) { setValidator(new QValidatorEx(this)); }
