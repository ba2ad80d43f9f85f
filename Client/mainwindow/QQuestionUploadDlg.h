#pragma once
#include <QDialog>

class Ui_QQuestionUploadDlg;

// "意见反馈": fields for a problem description, a screenshot file and a contact. The program
// defines no destination for feedback, so sending and browsing do nothing.
class QQuestionUploadDlg : public QDialog
{
    Q_OBJECT
public:
    explicit QQuestionUploadDlg(QWidget* parent = nullptr);
    ~QQuestionUploadDlg() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void OnBrowserImgSlot();
    void OnSendSlot();

private:
    Ui_QQuestionUploadDlg* ui;
};
