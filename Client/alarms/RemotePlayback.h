#pragma once
// The remote playback page that replays an alarm's recording for the log page.
#include "playback/PlayBackPage.h"
