/*
 * Hands the protected constructor six tabs, for views 4411 to 4416 in order, each with its caption
 * text.
 */
#include "CAlarmHostTabBar.h"

CAlarmHostTabBar::CAlarmHostTabBar(const RECT* designRect, int anchorFlags, zvUIElem* parent)
    : CAlarmHostTabBar(kId, designRect, anchorFlags, parent,
                       {{4411, 300150, 0}, {4412, 300151, 0}, {4413, 300152, 0}, {4414, 300153, 0},
                        {4415, 300154, 0}, {4416, 302338, 0}}) {}
