/*
 * Fills channel lists and turns their rows back into channel indexes. Rows are read by the number
 * in their text, not by position, because a filtered list may skip channels.
 */
#include "ChannelCombos.h"

#include "CNorrimApp.h"
#include "PageControls.h"

#include "framework/zv/CLanguage.h"

#include <algorithm>

// A device with 64 channels and a block of 16 gives 16; a negative count gives 0.
int UsableChannelCount(int blockChannels) {
    return std::clamp(GetNorrimApp().m_nChannelCount, 0, blockChannels);
}

void FillChannelComboUpTo(CComboBox& combo, int mode, int blockChannels) {
    GetNorrimApp().FillChannelCombo(&combo, mode);
    // Runs from the end because deleting a row shifts those after it.
    for (int i = combo.GetCount() - 1; i >= 0; --i)
        if (page::EntryNumber(combo, i) > blockChannels) combo.DeleteString(UINT(i));
}

void FillChannelComboWithAll(CComboBox& combo, int blockChannels, int allChannelsText) {
    FillChannelComboUpTo(combo, 2, blockChannels);
    combo.AddString(GetLangText(allChannelsText));
}

int ChannelOfEntry(const CComboBox& combo, int index, int blockChannels) {
    if (index < 0 || index >= combo.GetCount()) return -1;
    const int channel = page::EntryNumber(combo, index) - 1;
    return channel >= 0 && channel < blockChannels ? channel : -1;
}

int SelectedSingleChannel(const CComboBox& combo, int blockChannels) {
    const int selected = combo.GetCurSel();
    if (selected < 0 || selected == combo.GetCount() - 1) return -1;
    return ChannelOfEntry(combo, selected, blockChannels);
}

bool IsAllChannelsSelected(const CComboBox& combo) {
    const int selected = combo.GetCurSel();
    // An empty list has selection -1 and count - 1 is also -1, so the first test is what keeps it
    // from counting as "all".
    return selected >= 0 && selected == combo.GetCount() - 1;
}
