#pragma once
#include <functional>

// Platform callbacks of the play-back pages cross to the GUI thread here. fn runs on the GUI
// thread and the calling thread waits until it has run, so a record that is valid only during the
// callback may be read by fn. On the GUI thread itself fn runs at once.
void RunOnGuiThreadAndWait(const std::function<void()>& fn);
