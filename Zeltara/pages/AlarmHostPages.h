#pragma once
// The pages of the alarm-host window by command (120 to 135).

// Runs the page of a command modally on the caller's stack and returns its end code; -1 for a
// command without a page.
int RunAlarmHostPage(int command);
