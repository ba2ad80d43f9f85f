#pragma once
// A form's minimum size is a floor, not a promise: Qt takes a widget's own minimum in place of the
// one its layout computes, so contents that need more than the form allowed run past the widget's
// edge and under its neighbours. A widget kept here never gets less than either: its minimum is the
// larger of the floor and what its contents need (its layout's minimum; for a widget without one,
// its own minimum size hint), again whenever they change (a text, a hidden child, another page). A
// widget of fixed size is as large as its contents need where they need more. A scroll area whose
// scroll bars are off needs what the widget it shows needs.
class QWidget;

namespace ContentsMinimum {

// Takes the widget's present minimum size as its floor: call it once that minimum is final (after
// the sizes for the screen are set). Later calls for the same widget keep the first floor.
void Keep(QWidget* widget);

}  // namespace ContentsMinimum
