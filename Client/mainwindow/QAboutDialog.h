#pragma once
#include <QDialog>

class Ui_QAboutDialog;

// "关于": product title, subtitle, version, company line and web address, read anew from the local
// settings and the branding ini at every opening.
class QAboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit QAboutDialog(QWidget* parent = nullptr);
    ~QAboutDialog() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Ui_QAboutDialog* ui;
};
