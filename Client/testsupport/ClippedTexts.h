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
// under root (root included) whose text, placed as the widget draws it, is wider or taller than
// the widget's contents rectangle, as far as the widget's ancestors leave that on screen. Widgets
// hidden, or on hidden pages, are not looked at.
QList<Finding> Find(const QWidget* root);

// One line per finding, each starting with where (a window and its state).
QString Describe(const QList<Finding>& findings, const QString& where = QString());

} // namespace ClippedTexts
