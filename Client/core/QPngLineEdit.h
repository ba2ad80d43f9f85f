#pragma once
#include <QPushButton>

class QLineEdit;

// Image button at the right end of a line edit; also reports Return/Enter pressed in the edit.
class QPngLineEdit : public QPushButton {
    Q_OBJECT
public:
    QPngLineEdit(const QString& text, QLineEdit* edit, const QString& imagePath);

    void SetPngImage(const QString& path);
    QString PngImage() const { return m_strImagePath; }

signals:
    void BtnClickedSignal();
    void PressedEnterKeySignal();

public slots:
    void OnClicked(bool checked);
    void OnClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_pEdit;
    QString m_strImagePath;
};
