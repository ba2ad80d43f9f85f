#pragma once
// TimeSegmentRows: the four schedule rows of the arming panes. Row i shows one time segment of a
// day: a caption, the start as hours : minutes : seconds edits, the end the same way, and an
// enable box. Times are minutes since midnight (seconds are shown as "00" and never read). Each
// edit is checked when it loses the focus: hours above 23 become "23", minutes above 59 "59",
// seconds above 59 "00"; a text that reads as 0 is left as typed. GUI thread.
#include "ArmingBlocks.h"

#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CEdit.h"

class zvUIElem;

class TimeSegmentRows {
public:
    static constexpr int kRows = 4;

    // The control ids of row 0 (row i adds i) and the captions and places of a pane's rows.
    struct Ids {
        int startHours, endHours, startMinutes, endMinutes, startSeconds, endSeconds, enable;
    };
    struct Layout {
        int tops[kRows];
        int enableTops[kRows];
        int captions[kRows];
        int enableCaptions[kRows];
    };
    struct Segment {
        bool enabled = false;
        uint16_t start = 0;
        uint16_t end = 0;
    };

    explicit TimeSegmentRows(const Ids& ids) : ids_(ids) {}

    // The 24 edits, children of the pane (left aligned, no font message).
    bool Create(CWnd* pane);
    // Captions, ":" labels, the edits' anchors and the enable boxes, on the pane's root.
    void Build(zvUIElem* root, const Layout& layout);
    // Every edit holds at most two characters.
    void LimitEdits();

    void ShowSegment(int row, uint16_t start, uint16_t end, bool enabled);
    // Disabled rows read as 0 to 0 whatever their edits show.
    Segment ReadSegment(int row) const;

    // The four segments of a day record, and the record written from the rows (bits 4-7 of its
    // enable mask and its last bytes kept).
    void ShowDay(const TimeSegmentDay& day);
    void WriteDay(TimeSegmentDay& day) const;

    // EN_KILLFOCUS of one of the edits: the range check of its kind. False for another control.
    bool OnKillFocus(UINT id);

    // Enable boxes cleared and every edit "00".
    void Clear();

    bool Owns(UINT id) const { return Column(id) >= 0; }
    CEdit& Edit(int row, int column) { return edits_[row][column]; }
    zvUICheckBox* EnableBox(int row) const { return enable_[row]; }

private:
    enum Column { kStartHours, kStartMinutes, kStartSeconds, kEndHours, kEndMinutes, kEndSeconds, kColumns };
    int IdOf(int row, int column) const;
    int Column(UINT id) const;

    Ids ids_;
    CEdit edits_[kRows][kColumns];
    zvUICheckBox* enable_[kRows] = {};
};
