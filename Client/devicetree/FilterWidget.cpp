/*
 * A line edit that adds search options and accepts devices dragged from the tree. The options menu
 * sits in a button inside the line; its case and syntax choices are kept in the checked state of
 * the actions, which the property getters read back. Typing leads to textChanged() and a menu
 * choice to filterChanged(), after which a listener can build the expression with MakePattern from
 * the text and both properties. A dropped device replaces the text, so it reaches listeners the
 * same way as typing.
 */
#include "FilterWidget.h"

#include <QAction>
#include <QActionGroup>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QWidgetAction>

#include "TreeDragData.h"
#include "TreeHost.h"

namespace {
const char* const DragTypeNvr = treedrag::DeviceFormat;
}

FilterWidget::FilterWidget(QWidget* parent)
    : QLineEdit(parent), m_pPatternGroup(new QActionGroup(this)),
      m_pOptionsButton(new QToolButton) {
    setClearButtonEnabled(true);
    // The class declares its own textChanged() without an argument, which hides the base signal of
    // that name; this connection relays one to the other.
    connect(this, &QLineEdit::textChanged, this, [this](const QString&) { emit textChanged(); });

    auto* menu = new QMenu(this);
    m_pCaseSensitivityAction = menu->addAction(tr("区分大小写"));
    m_pCaseSensitivityAction->setCheckable(true);
    connect(m_pCaseSensitivityAction, &QAction::toggled, this, &FilterWidget::filterChanged);
    menu->addSeparator();
    m_pPatternGroup->setExclusive(true);
    const struct {
        const char* text;
        PatternSyntax syntax;
    } patterns[] = {{"字符串匹配", FixedString},
                    {"使用正则表达式", RegularExpression},
                    {"使用通配符", Wildcard}};
    for (const auto& entry : patterns) {
        QAction* a = menu->addAction(tr(entry.text));
        // The enum value travels with the action, so patternSyntax() and setPatternSyntax() do not
        // depend on the order of the menu entries.
        a->setData(int(entry.syntax));
        a->setCheckable(true);
        m_pPatternGroup->addAction(a);
    }
    m_pPatternGroup->actions().first()->setChecked(true);
    // triggered fires on a user's choice but not on setChecked, so setPatternSyntax() changes the
    // syntax without emitting filterChanged. The case action uses toggled, so setCaseSensitivity()
    // does emit it when the value changes.
    connect(m_pPatternGroup, &QActionGroup::triggered, this, &FilterWidget::filterChanged);

    m_pOptionsButton->setMenu(menu);
    m_pOptionsButton->setPopupMode(QToolButton::InstantPopup);
    m_pOptionsButton->setStyleSheet(QStringLiteral("* { border: none; }"));
    m_pOptionsButton->setCursor(Qt::ArrowCursor);
    // Clicking the button must not take the keyboard focus away from the text being typed.
    m_pOptionsButton->setFocusPolicy(Qt::NoFocus);
    m_pOptionsButton->setIcon(QIcon(treeHost().ProgramFolder() + QStringLiteral("/images/xx.png")));
    auto* holder = new QWidgetAction(this);
    holder->setDefaultWidget(m_pOptionsButton);
    addAction(holder, QLineEdit::LeadingPosition);
}

QRegularExpression FilterWidget::MakePattern(const QString& text, PatternSyntax syntax, Qt::CaseSensitivity cs) {
    QString pattern;
    switch (syntax) {
    case FixedString:
        // Escaping makes special characters literal: "1.2" finds "1.2" but not "1x2".
        pattern = QRegularExpression::escape(text);
        break;
    case Wildcard:
        pattern = QRegularExpression::wildcardToRegularExpression(text, QRegularExpression::UnanchoredWildcardConversion);
        // Qt's conversion keeps "*" and "?" within one path segment; names are not paths.
        pattern.replace(QLatin1String("[^/]"), QLatin1String("."));
        break;
    case RegularExpression:
        // Taken as typed, so an unfinished expression such as "(" yields an invalid pattern, which
        // isValid() on the result reports.
        pattern = text;
        break;
    }
    return QRegularExpression(pattern, cs == Qt::CaseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                                                 : QRegularExpression::NoPatternOption);
}

Qt::CaseSensitivity FilterWidget::caseSensitivity() const {
    return m_pCaseSensitivityAction->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

void FilterWidget::setCaseSensitivity(Qt::CaseSensitivity value) {
    m_pCaseSensitivityAction->setChecked(value == Qt::CaseSensitive);
}

FilterWidget::PatternSyntax FilterWidget::patternSyntax() const {
    QAction* checked = m_pPatternGroup->checkedAction();
    return static_cast<PatternSyntax>(checked ? checked->data().toInt() : FixedString);
}

void FilterWidget::setPatternSyntax(PatternSyntax value) {
    for (QAction* a : m_pPatternGroup->actions()) {
        if (a->data().toInt() == int(value)) {
            a->setChecked(true);
            return;
        }
    }
}

void FilterWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit PressedEnterKeySignal();
    // The base class still gets the key, so returnPressed follows PressedEnterKeySignal.
    QLineEdit::keyPressEvent(event);
}

void FilterWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(QLatin1String(DragTypeNvr)))
        event->acceptProposedAction();
    else
        QLineEdit::dragEnterEvent(event);
}

// Qt asks again on each move, so the device format has to be accepted here as well as on entry.
void FilterWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasFormat(QLatin1String(DragTypeNvr)))
        event->acceptProposedAction();
    else
        QLineEdit::dragMoveEvent(event);
}

void FilterWidget::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasFormat(QLatin1String(DragTypeNvr))) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Qt reports a null source when the drag began in another application.
    TakeDroppedDevice(event->mimeData(), event->source() != nullptr);
}

bool FilterWidget::TakeDroppedDevice(const QMimeData* mime, bool fromThisProcess) {
    if (!fromThisProcess || !mime || !mime->hasFormat(QLatin1String(DragTypeNvr)))
        return false;
    QString devId;
    int channel = -1;
    if (!treedrag::Unpack(mime->data(QLatin1String(DragTypeNvr)), &devId, &channel))
        return false;
    // The placeholder decides what is searched for: a line whose placeholder contains "ID"
    // receives the device id, others the name. Changing that text therefore changes what a drop
    // inserts.
    if (placeholderText().contains(QLatin1String("ID"))) {
        setText(devId);
    } else {
        // The mime text is the dragged row's display text, the device name.
        const QString name = mime->text();
        // Device rows are displayed as "name(id)", so "Gate(123)" is cut to "Gate". Text without a
        // bracket is used whole.
        const int bracket = name.indexOf(QLatin1Char('('));
        setText(bracket < 0 ? name : name.left(bracket));
    }
    return true;
}
