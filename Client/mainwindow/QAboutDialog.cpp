/*
 * Fills the about box once, in the constructor: the version comes from the option ini, the title,
 * company, website and subtitle from the factory ini, each through ReadIniText with a built-in
 * default. Both buttons accept the dialog. The window has no frame, so a mouse press starts the
 * move and paintEvent has the panel drawn.
 */
#include "QAboutDialog.h"

#include "FramelessWindow.h"
#include "ClientPaths.h"
#include "LanguageLoader.h"
#include "Ui_QAboutDialog.h"

#include <QIcon>
#include <QSettings>

namespace {
// A missing file, or no file at all, gives the default.
QString ReadIniText(const QString& path, const QString& key, const QString& fallback)
{
    if (path.isEmpty())
        return fallback;
    // An absent key gives the default too, but a key that is present with an empty value gives
    // that empty text.
    QSettings ini(path, QSettings::IniFormat);
    return ini.value(key, fallback).toString();
}
}  // namespace

QAboutDialog::QAboutDialog(QWidget* parent) : QDialog(parent), ui(new Ui_QAboutDialog)
{
    ui->setupUi(this);
    connect(ui->m_pBtnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->pushButton, &QPushButton::clicked, this, &QDialog::accept);

    // Translucency and the frameless flag are set before the dialog is first shown, because Qt
    // settles both when it creates the native window.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowIcon(QIcon("./images/logo.png"));
    setWindowTitle(tr("关于"));

    const QString optionIni = ClientPaths::OptionIniPath();
    const QString factoryIni = LanguageLoader::FactoryIniPath();

    ui->label_3->setText(
        QString("VERSION quellinV%1").arg(ReadIniText(optionIni, "LocalBase/version", "6.0.0.0")));
    ui->label->setText(ReadIniText(factoryIni, "LocalBase/aboutTitle", tr("Quellin平台客户端")));
    ui->label_4->setText(
        ReadIniText(factoryIni, "LocalBase/company", tr("Copyright © Quellin 科技有限公司")));
    ui->label_6->setText(ReadIniText(factoryIni, "LocalBase/website", tr("www.quellin.com")));
    ui->label_2->setText(ReadIniText(factoryIni, "LocalBase/subTilte", tr("专业的视频监控与报警服务平台")));
}

QAboutDialog::~QAboutDialog()
{
    delete ui;
}

void QAboutDialog::mousePressEvent(QMouseEvent* event)
{
    FramelessWindow::StartNativeMove(this, event);
}

void QAboutDialog::paintEvent(QPaintEvent*)
{
    FramelessWindow::PaintRoundedPanel(this);
}
