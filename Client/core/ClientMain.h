#pragma once

// The operator program from start to end: start-up steps, login, main window, event loop and the
// orderly shut-down. Returns the process exit code: 0 when the platform library cannot start,
// the library's start result when the login is not completed, else the event loop's result.
int RunClient(int argc, char** argv);

#include <functional>

class MainWidget;
class QLoginWidget;

// Tests: runs with the login dialog just before it is shown modally (to drive it by timers).
void SetLoginDialogHookForTesting(std::function<void(QLoginWidget*)> hook);
// Tests: runs with the main window once the lists are loaded and it is raised, just before the main
// event loop.
void SetMainWindowHookForTesting(std::function<void(MainWidget*)> hook);
