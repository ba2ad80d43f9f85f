#pragma once
#include <QGridLayout>
#include <QLabel>
#include <QWidget>

// Small pieces the device administration forms are put together with.
namespace formbuilder {

template <typename T>
T* Make(QWidget* parent, const char* name) {
    auto* widget = new T(parent);
    widget->setObjectName(name);
    return widget;
}

inline QLabel* Label(QWidget* parent, const char* name, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter) {
    auto* label = Make<QLabel>(parent, name);
    label->setAlignment(alignment);
    return label;
}

// A grid of caption and field pairs; the field columns take the room.
inline QGridLayout* Grid(QWidget* group, int fieldColumns = 2) {
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    for (int i = 0; i < fieldColumns; ++i)
        grid->setColumnStretch(2 * i + 1, 1);
    return grid;
}

inline void Pair(QGridLayout* grid, int row, QWidget* label1, QWidget* field1, QWidget* label2 = nullptr,
                 QWidget* field2 = nullptr) {
    grid->addWidget(label1, row, 0);
    grid->addWidget(field1, row, 1);
    if (label2)
        grid->addWidget(label2, row, 2);
    if (field2)
        grid->addWidget(field2, row, 3);
}

}  // namespace formbuilder
