#pragma once
// zvUIRadioGRP: a group of radio buttons (not an element). Selecting one member that is on turns
// every other toggle member off. With auto-delete (creators set it) the group goes with its
// last member.
#include <set>

class zvUIRadioBox;

class zvUIRadioGRP {
public:
    zvUIRadioGRP() = default;
    virtual ~zvUIRadioGRP() = default;
    zvUIRadioGRP(const zvUIRadioGRP&) = delete;
    zvUIRadioGRP& operator=(const zvUIRadioGRP&) = delete;

    virtual void Select(zvUIRadioBox* radio);
    void Add(zvUIRadioBox* radio) { members_.insert(radio); }
    // Leaves the set; returns true when the group is now to be deleted.
    bool Remove(zvUIRadioBox* radio);
    const std::set<zvUIRadioBox*>& Members() const { return members_; }
    int autoDelete = 1;

private:
    std::set<zvUIRadioBox*> members_;
};
