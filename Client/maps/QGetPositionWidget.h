#pragma once
#include <QString>
#include <QWidget>

class MapBrowser;
class QLabel;
class QPushButton;

// The position picker: a small window with a map (GetPosition.html) on which the operator clicks
// where a device is installed. The page reports each click (SavePositionData); "保存" hands the
// last one to the page that asked (the opener). One instance lives as long as the main window.
class QGetPositionWidget : public QWidget {
    Q_OBJECT
public:
    explicit QGetPositionWidget(const QString& pagePath, QWidget* parent = nullptr);
    ~QGetPositionWidget() override;

    // Shows the device's current position in the page; opener receives the saved position.
    void SetDatas(QString deviceId, double longitude, double latitude, QString location, QWidget* opener);

    MapBrowser* m_pAxWidget;
    QLabel* label;
    QPushButton* pushButton;
    QPushButton* pushButton_2;
    QWidget* widget_2;
    QWidget* widget;
    QWidget* m_pOpener = nullptr;
    double m_dbLongitude = 0;
    double m_dbLatitude = 0;
    QString m_strLocation;

public slots:
    void OnSaveSlot();
    void CallFromJsSlot(const QString& address, bool* cancel);
    void NavigateComplete2(bool ok);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
