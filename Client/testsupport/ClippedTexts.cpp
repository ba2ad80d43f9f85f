/*
 * Measures the text of standard Qt widgets against the room they have for it and collects what
 * does not fit. Find walks the visible widgets of one window and passes them to Check, which picks
 * the measuring function by class. Labels work out their room from their own margins, while
 * buttons, tabs and group boxes ask the widget's style for it. CheckPlaced then compares text and
 * room, except for wrapped labels and tabs, which compare one dimension themselves. Results depend
 * on the current size, font and style, so the window must be shown and laid out first.
 */
#include "ClippedTexts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>

#include <cmath>

namespace ClippedTexts {
namespace {

// The widget's object name after those of its two nearest named ancestors ("widget_31/label").
QString WidgetPath(const QWidget* widget) {
    QStringList names;
    // Unnamed ancestors are skipped without using up one of the three places: "label" in an
    // unnamed frame in "page" gives "page/label". The widget itself falls back to its class name,
    // such as "<QLabel>", so the path is never empty.
    for (const QWidget* w = widget; w && names.size() < 3; w = w->parentWidget()) {
        if (!w->objectName().isEmpty()) names.prepend(w->objectName());
        else if (w == widget) names.prepend(QStringLiteral("<%1>").arg(w->metaObject()->className()));
        if (w->isWindow()) break;
    }
    return names.join('/');
}

// The text as drawn: without the '&' that marks a mnemonic, "&&" drawn as one '&'.
QString DrawnText(QString text) {
    // Pairs are set aside as \x01 before single '&' are removed, or both halves of a pair would go
    // too: "Save && E&xit" becomes "Save & Exit".
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove('&');
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Width and height of plain text, one line per '\n'; a line is as high as the font's ascent and
// descent.
QSize PlainTextSize(const QFontMetrics& metrics, const QString& text) {
    const QStringList lines = text.split('\n');
    int widest = 0;
    for (const QString& line : lines) widest = qMax(widest, metrics.horizontalAdvance(line));
    // Line spacing counts only between lines, so the leading below the last line is not required.
    // Two lines with spacing 16, ascent 12 and descent 3 need 16 + 12 + 3 = 31 pixels.
    return QSize(widest, int(lines.size() - 1) * metrics.lineSpacing() + metrics.ascent() + metrics.descent());
}

// The part of the widget that its ancestors leave on screen, in its own coordinates: a child laid
// out past its parent's edge is cut there.
QRect ShownRect(const QWidget* widget) {
    const QPoint origin = widget->mapTo(widget->window(), QPoint(0, 0));
    QRect shown = widget->rect();
    for (const QWidget* ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        // Both positions are taken in the window's coordinates, and their difference puts the
        // ancestor's rectangle into the widget's own. A child 100 wide at x 80 in a parent 150
        // wide sees that parent from -80 to 70, so 70 pixels stay visible.
        shown &= QRect(ancestor->mapTo(widget->window(), QPoint(0, 0)) - origin, ancestor->size());
        if (ancestor->isWindow()) break;
    }
    return shown;
}

// A text of the given size, placed in room by alignment as the widget draws it, is whole when room
// and what the widget's ancestors leave on screen hold all of it.
void CheckPlaced(QList<Finding>* out, const QWidget* widget, const QString& text, QSize size, const QRect& room,
                 Qt::Alignment alignment) {
    const QRect placed = QStyle::alignedRect(Qt::LeftToRight, alignment, size, room);
    // alignedRect keeps the full size even when room is smaller, so the overflow has to be cut off
    // here. Text 120 wide centred in a room of 100 starts 10 pixels before it and keeps 100,
    // giving needed 120 and available 100. Height is looked at only when the width fits, so one
    // text yields at most one finding.
    const QRect seen = placed & room & ShownRect(widget);
    if (size.width() > seen.width()) out->append({WidgetPath(widget), text, size.width(), seen.width(), false});
    else if (size.height() > seen.height())
        out->append({WidgetPath(widget), text, size.height(), seen.height(), true});
}

void CheckLabel(const QLabel* label, QList<Finding>* out) {
    // A label showing a pixmap or a movie draws no text.
    if (label->text().isEmpty() || !label->pixmap().isNull() || label->movie()) return;
    QRect room = label->contentsRect();
    const int margin = label->margin();
    room.adjust(margin, margin, -margin, -margin);
    int indent = label->indent();
    // A negative indent is QLabel's "automatic": with a frame it amounts to half the width of an
    // 'x', without one to nothing.
    if (indent < 0 && label->frameWidth() > 0) indent = label->fontMetrics().horizontalAdvance('x') / 2;
    if (indent > 0) {
        if (label->alignment() & Qt::AlignLeft) room.setLeft(room.left() + indent);
        else if (label->alignment() & Qt::AlignRight) room.setRight(room.right() - indent);
    }
    if (label->wordWrap()) {
        // Wrapped text never runs wider; it runs out at the bottom.
        const QRect seen = label->rect() & ShownRect(label);
        // QLabel's heightForWidth already includes margins and frame, so it is compared with the
        // label's whole rectangle and not with room.
        const int needed = label->heightForWidth(label->width());
        if (needed > seen.height()) out->append({WidgetPath(label), label->text(), needed, seen.height(), true});
        return;
    }
    // AutoText is resolved by the same test QLabel uses, so markup is laid out as HTML and its
    // tags are not measured as text.
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        // A QTextDocument has a margin of its own by default, which would be added to the size of
        // the text.
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        // Fractions are rounded up: text 80.2 wide needs 81 pixels. No text width is set on the
        // document, so its lines break only where the markup breaks them.
        const QSize size(int(std::ceil(document.idealWidth())), int(std::ceil(document.size().height())));
        CheckPlaced(out, label, document.toPlainText(), size, room, label->alignment());
        return;
    }
    const QString text = DrawnText(label->text());
    CheckPlaced(out, label, text, PlainTextSize(label->fontMetrics(), text), room, label->alignment());
}

QSize WithIcon(QSize text, const QAbstractButton* button) {
    if (button->icon().isNull()) return text;
    // The icon stands beside the text with a gap of 4: text 60x15 with a 16x16 icon needs 80x16.
    return QSize(text.width() + button->iconSize().width() + 4, qMax(text.height(), button->iconSize().height()));
}

void CheckPushButton(const QPushButton* button, QList<Finding>* out) {
    const QString text = DrawnText(button->text());
    if (text.isEmpty()) return;
    QStyleOptionButton option;
    // initStyleOption is protected in the Qt button classes, so the option is filled in by hand.
    // Flags and state matter because a style or style sheet may give a flat, default or checked
    // button other borders and padding, and so another room.
    option.initFrom(button);
    // The style gets the raw text with its '&', as it does when painting; only the measuring uses
    // the drawn form.
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    option.features = QStyleOptionButton::None;
    if (button->isFlat()) option.features |= QStyleOptionButton::Flat;
    if (button->menu()) option.features |= QStyleOptionButton::HasMenu;
    if (button->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
    if (button->isChecked()) option.state |= QStyle::State_On;
    else if (!button->isDown()) option.state |= QStyle::State_Raised;
    QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    // The menu arrow is drawn inside the contents rectangle, so its width is not available to the
    // text.
    if (button->menu())
        room.setWidth(room.width() - button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button));
    CheckPlaced(out, button, text, WithIcon(PlainTextSize(button->fontMetrics(), text), button), room, Qt::AlignCenter);
}

// The caller names the sub-element that matches the button's class; that rectangle leaves out the
// box or circle of the indicator.
void CheckIndicatorButton(const QAbstractButton* button, QStyle::SubElement contents, QList<Finding>* out) {
    const QString text = DrawnText(button->text());
    if (text.isEmpty()) return;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QRect room = button->style()->subElementRect(contents, &option, button);
    CheckPlaced(out, button, text, WithIcon(PlainTextSize(button->fontMetrics(), text), button), room,
                Qt::AlignLeft | Qt::AlignVCenter);
}

void CheckToolButton(const QToolButton* button, QList<Finding>* out) {
    const QString text = DrawnText(button->text());
    if (text.isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly) return;
    QStyleOptionToolButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    option.toolButtonStyle = button->toolButtonStyle();
    option.arrowType = button->arrowType();
    option.subControls = QStyle::SC_ToolButton;
    option.features = QStyleOptionToolButton::None;
    // With a separate menu arrow the style splits the button in two, and SC_ToolButton then covers
    // only the part without the arrow.
    if (button->popupMode() == QToolButton::MenuButtonPopup) {
        option.subControls |= QStyle::SC_ToolButtonMenu;
        option.features |= QStyleOptionToolButton::MenuButtonPopup;
    }
    QStyle* style = button->style();
    QRect room = style->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, button);
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    room.adjust(frame, frame, -frame, -frame);
    QSize size = PlainTextSize(button->fontMetrics(), text);
    // Only an icon beside the text takes width from it: text 50 wide with a 16 pixel icon needs
    // 70.
    if (!button->icon().isNull() && button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
        size.rwidth() += button->iconSize().width() + 4;
    CheckPlaced(out, button, text, size, room, Qt::AlignCenter);
}

void CheckTabBar(const QTabBar* bar, QList<Finding>* out) {
    // On west and east bars the text runs along the tab's height, so its length is later compared
    // with the height of the room.
    const bool vertical = bar->shape() == QTabBar::RoundedWest || bar->shape() == QTabBar::RoundedEast ||
                          bar->shape() == QTabBar::TriangularWest || bar->shape() == QTabBar::TriangularEast;
    for (int i = 0; i < bar->count(); ++i) {
        const QString text = DrawnText(bar->tabText(i));
        if (text.isEmpty() || !bar->isTabVisible(i)) continue;
        QStyleOptionTab option;
        option.initFrom(bar);
        option.rect = bar->tabRect(i);
        option.text = bar->tabText(i);
        option.icon = bar->tabIcon(i);
        option.iconSize = bar->iconSize();
        option.shape = bar->shape();
        const QRect room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar) & ShownRect(bar);
        const int needed = bar->fontMetrics().horizontalAdvance(text);
        const int available = vertical ? room.height() : room.width();
        // The index counts from 0 and includes hidden tabs, so it can be passed to the QTabBar
        // methods as it is.
        if (needed > available)
            out->append({WidgetPath(bar) + QStringLiteral("[tab %1]").arg(i), text, needed, available, false});
    }
}

void CheckGroupBox(const QGroupBox* box, QList<Finding>* out) {
    const QString text = DrawnText(box->title());
    if (text.isEmpty()) return;
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // The check box shifts the title sideways, so the style must know of it to give the right
    // starting point.
    if (box->isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    const QSize size = PlainTextSize(box->fontMetrics(), text);
    // Only the starting point comes from the style; the room is the title's full size cut at the
    // box's edge. A title 90 wide starting at x 10 in a box 80 wide has 70 left.
    CheckPlaced(out, box, text, size, QRect(label.topLeft(), size) & box->rect(), Qt::AlignLeft | Qt::AlignTop);
}

void Check(const QWidget* widget, QList<Finding>* out) {
    // qobject_cast also accepts subclasses, so the program's own widgets derived from these
    // classes are measured too. Widgets of other classes add nothing.
    if (auto* label = qobject_cast<const QLabel*>(widget)) CheckLabel(label, out);
    else if (auto* push = qobject_cast<const QPushButton*>(widget)) CheckPushButton(push, out);
    else if (auto* check = qobject_cast<const QCheckBox*>(widget)) CheckIndicatorButton(check, QStyle::SE_CheckBoxContents, out);
    else if (auto* radio = qobject_cast<const QRadioButton*>(widget)) CheckIndicatorButton(radio, QStyle::SE_RadioButtonContents, out);
    else if (auto* tool = qobject_cast<const QToolButton*>(widget)) CheckToolButton(tool, out);
    else if (auto* bar = qobject_cast<const QTabBar*>(widget)) CheckTabBar(bar, out);
    else if (auto* box = qobject_cast<const QGroupBox*>(widget)) CheckGroupBox(box, out);
}

} // namespace

QList<Finding> Find(const QWidget* root) {
    QList<Finding> found;
    // A hidden root gives the same empty list as a page whose texts all fit, so the caller has to
    // show the page before relying on the result.
    if (!root || !root->isVisible()) return found;
    Check(root, &found);
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        // Windows of their own (dialogs, menus) are walked as roots when they are shown.
        if (widget->isWindow() || !widget->isVisible()) continue;
        // findChildren also goes into nested windows, whose inner widgets are not windows
        // themselves; this leaves them out.
        if (widget->window() != root->window()) continue;
        Check(widget, &found);
    }
    return found;
}

QString Describe(const QList<Finding>& findings, const QString& where) {
    QStringList lines;
    for (const Finding& f : findings) {
        // A finding reads like: login: widget_31/label "Server" needs 80 px wide, has 70. With an
        // empty where, the prefix and its colon are dropped.
        lines << QStringLiteral("%1%2 \"%3\" needs %4 px %5, has %6")
                     .arg(where.isEmpty() ? QString() : where + ": ", f.widget, f.text)
                     .arg(f.needed)
                     .arg(f.vertical ? QStringLiteral("high") : QStringLiteral("wide"))
                     .arg(f.available);
    }
    return lines.join('\n');
}

} // namespace ClippedTexts
