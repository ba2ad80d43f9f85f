#pragma once
#include <functional>

class HelpWidget;
class QGuideFrame;
class QWidget;

// The forms in which the controls of a tour step are looked up.
enum class GuideScope {
    MainWindow,   // the main window's own form (navigation buttons, the device-tree area)
    AccountPage,  // the account page
    DevMngPage,   // the device administration page
};

struct GuideTourStep {
    int task;
    int step;
    GuideScope scope;
    const char* target;  // object name of the control to frame
    const char* text;    // instruction, translated in the context "MainWidget"
    const char* gif;     // animation below the program folder, or null
};

// The guided tours of the help panel's nine tasks: which control each step frames, what it says
// and which animation it plays, and how the main window shows a step on its guide frame.
class GuideTour
{
public:
    // The control named by a step in its form; null when that form is not built.
    using TargetLookup = std::function<QWidget*(GuideScope scope, const char* objectName)>;

    // The step of a task, or null past the last step (and for unknown pairs).
    static const GuideTourStep* Find(int task, int step);

    // Covers mainWindow with the frame, records task and step in the help panel and, for a step the
    // table has and whose control exists, frames that control and shows the frame. Otherwise the
    // frame keeps what it shows, so the last step stays until the operator ends the tour.
    static void ShowGuideStep(QWidget* mainWindow, QGuideFrame* frame, HelpWidget* help, int task, int step,
                              const TargetLookup& lookup);

    // The help panel exists only once the operator has opened it.
    using HelpPanel = std::function<HelpWidget*()>;

    // Wires the frame's buttons for the main window: NextSignal shows the next step of the running
    // task, CancelSignal hides the frame and resets task and step to 0.
    static void Attach(QWidget* mainWindow, QGuideFrame* frame, const HelpPanel& helpPanel,
                       const TargetLookup& lookup);
};
