#pragma once
#include <QLineEdit>
#include <QRegExp>

class QAction;
class QMimeData;
class QActionGroup;
class QToolButton;

// Search line with a menu for case sensitivity and pattern syntax.
class FilterWidget : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(Qt::CaseSensitivity caseSensitivity READ caseSensitivity WRITE setCaseSensitivity)
    Q_PROPERTY(QRegExp::PatternSyntax patternSyntax READ patternSyntax WRITE setPatternSyntax)
public:
    explicit FilterWidget(QWidget* parent = nullptr);

    Qt::CaseSensitivity caseSensitivity() const;
    void setCaseSensitivity(Qt::CaseSensitivity value);
    QRegExp::PatternSyntax patternSyntax() const;
    void setPatternSyntax(QRegExp::PatternSyntax value);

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
