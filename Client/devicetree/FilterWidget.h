#pragma once
#include <QLineEdit>
#include <QRegularExpression>

class QAction;
class QMimeData;
class QActionGroup;
class QToolButton;

// Search line with a menu for case sensitivity and pattern syntax.
class FilterWidget : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(Qt::CaseSensitivity caseSensitivity READ caseSensitivity WRITE setCaseSensitivity)
    Q_PROPERTY(PatternSyntax patternSyntax READ patternSyntax WRITE setPatternSyntax)
public:
    enum PatternSyntax { FixedString, RegularExpression, Wildcard };
    Q_ENUM(PatternSyntax)

    explicit FilterWidget(QWidget* parent = nullptr);

    // The typed text as a pattern of the chosen syntax. Fixed strings and wildcards match anywhere
    // in a name, and "*" also spans "/", as the search has always done.
    static QRegularExpression MakePattern(const QString& text, PatternSyntax syntax, Qt::CaseSensitivity cs);

    Qt::CaseSensitivity caseSensitivity() const;
    void setCaseSensitivity(Qt::CaseSensitivity value);
    PatternSyntax patternSyntax() const;
    void setPatternSyntax(PatternSyntax value);

signals:
    void filterChanged();
    void textChanged();
    void PressedEnterKeySignal();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Puts the dragged device's id or name into the line. Only drags started in this process are
    // taken: the drag formats are this program's own.
    bool TakeDroppedDevice(const QMimeData* mime, bool fromThisProcess);

private:
    QAction* m_pCaseSensitivityAction;
    QActionGroup* m_pPatternGroup;
    QToolButton* m_pOptionsButton;
};
