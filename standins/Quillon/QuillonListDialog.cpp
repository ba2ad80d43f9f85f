/*
 * Lays out one column of child widgets, which the dialog owns and deletes. QuillonTest finds the
 * caption, the table and the button by the object names set here, so renaming one breaks its
 * lookup. The table gets headers and zero rows, and the empty text below it is shown without any
 * condition.
 */
#include "QuillonListDialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

QuillonListDialog::QuillonListDialog(const QString& objectName, const QString& title,
                                     const QString& caption, const QStringList& columns,
                                     const QString& emptyText, const QString& closeText)
{
    setObjectName(objectName);
    setWindowTitle(title);
    // The callers in Quillon.cpp keep the dialog on the stack; deleting it on close would free an
    // object that was not allocated with new.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* layout = new QVBoxLayout(this);
    auto* captionLabel = new QLabel(caption, this);
    captionLabel->setObjectName("m_pLabelCaption");
    layout->addWidget(captionLabel);

    auto* table = new QTableWidget(0, columns.size(), this);
    table->setObjectName("m_pTableList");
    table->setHorizontalHeaderLabels(columns);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(table);

    auto* emptyLabel = new QLabel(emptyText, this);
    emptyLabel->setObjectName("m_pLabelEmpty");
    emptyLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(emptyLabel);

    auto* closeButton = new QPushButton(closeText, this);
    closeButton->setObjectName("m_pBtnClose");
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(closeButton, 0, Qt::AlignRight);

    resize(560, 360);
}
