#pragma once
// Texts that a user would see cut short. A page joins the walk of every window by calling Find on
// its top widget in each state it can show (every tab, panel and message), and fails on what it
// returns.
#include <QList>
#include <QString>

class QWidget;

namespace ClippedTexts {

struct Finding {
    QString widget;  // the widget's object name, after those of its two nearest named ancestors
    QString text;
    int needed = 0;     // pixels the text takes
    int available = 0;  // pixels the widget gives it
    bool vertical = false;
};

// Every visible label, push and tool button, check box, radio button, tab and group-box title
// under root (root included) whose text is wider than the widget's contents rectangle (for a
// wrapped or multi-line label: taller). Widgets hidden, or on hidden pages, are not looked at.
QList<Finding> Find(const QWidget* root);

// One line per finding, each starting with where (a window and its state).
QString Describe(const QList<Finding>& findings, const QString& where = QString());

} // namespace ClippedTexts
