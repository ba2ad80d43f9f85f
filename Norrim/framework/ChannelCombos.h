#pragma once
// Channel lists of the block pages. A block holds a fixed number of channel records (16 or 32)
// and 32-bit channel masks, while a device may have up to 255 channels: the lists here stop at
// the block's records, so no entry names a channel the block cannot hold. Entries are the 1-based
// channel numbers in decimal; a list for "all channels" ends with one more entry, by text. GUI
// thread.
#include "platform/mfc/CComboBox.h"

// The channels a loop over a block may touch: the device's count, at most the block's records.
int UsableChannelCount(int blockChannels);
// CNorrimApp::FillChannelCombo (mode 0 unavailable, 1 available, other every channel), without
// the channels past the block's records.
void FillChannelComboUpTo(CComboBox& combo, int mode, int blockChannels);
// Every channel the block holds, then the "all channels" entry with the language text.
void FillChannelComboWithAll(CComboBox& combo, int blockChannels, int allChannelsText);
// The 0-based channel of an entry (its number less one), or -1 for no entry or a number outside
// the block.
int ChannelOfEntry(const CComboBox& combo, int index, int blockChannels);
// For a list ending with "all channels": the selected channel, or -1 for no selection or "all".
int SelectedSingleChannel(const CComboBox& combo, int blockChannels = 32);
bool IsAllChannelsSelected(const CComboBox& combo);
