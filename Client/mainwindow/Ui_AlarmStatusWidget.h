/*
 * Builds the child widgets of an alarm status frame: one block holding a row of two label pairs
 * above a row of two buttons. setupUi creates the block from the outside in, using CellLabel and
 * CellButton to wrap each label or button in a cell widget that it then adds to the row, and ends
 * by calling retranslateUi for the captions. The members are plain pointers into that tree, for
 * the code that uses the frame.
 */
#pragma once
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

// The pointers have no value until setupUi has run, so it must come before any other use. Nothing
// is deleted here: each widget has a parent, and the frame destroys the whole tree.
class Ui_AlarmStatusWidget
{
public:
    QWidget* widget;
    QVBoxLayout* verticalLayout;
    QWidget* widget_10;
    QHBoxLayout* horizontalLayout_2;
    QWidget* widget_2;
    QHBoxLayout* horizontalLayout_7;
    QWidget* widget_3;
    QLabel* label_3;
    QWidget* widget_4;
    QLabel* label_1;
    QWidget* widget_11;
    QHBoxLayout* horizontalLayout_8;
    QWidget* widget_5;
    QLabel* label_2;
    QWidget* widget_6;
    QLabel* label_4;
    QWidget* widget_7;
    QHBoxLayout* horizontalLayout;
    QWidget* widget_8;
    QPushButton* pushButton_2;
    QWidget* widget_9;
    QPushButton* pushButton;

    void setupUi(QFrame* AlarmStatusWidget)
    {
        // A name the caller has already given is kept, so style sheet rules that select by it
        // still match.
        if (AlarmStatusWidget->objectName().isEmpty())
            AlarmStatusWidget->setObjectName("AlarmStatusWidget");
        AlarmStatusWidget->resize(274, 263);
        AlarmStatusWidget->setMinimumSize(0, 0);
        AlarmStatusWidget->setMaximumSize(16777215, 16777215);

        // The frame gets no layout, so this block keeps its fixed position and size when the frame
        // is resized. Side margins of 9 leave its rows 234 - 18 = 216 pixels.
        widget = new QWidget(AlarmStatusWidget);
        widget->setObjectName("widget");
        widget->setGeometry(5, 201, 234, 71);
        verticalLayout = new QVBoxLayout(widget);
        verticalLayout->setObjectName("verticalLayout");
        verticalLayout->setSpacing(2);
        verticalLayout->setContentsMargins(9, 2, 9, 0);

        widget_10 = new QWidget(widget);
        widget_10->setObjectName("widget_10");
        horizontalLayout_2 = new QHBoxLayout(widget_10);
        horizontalLayout_2->setObjectName("horizontalLayout_2");
        horizontalLayout_2->setSpacing(9);
        horizontalLayout_2->setContentsMargins(2, 0, 2, 0);
        // Together with the equal spacer at the row's end, this takes up the spare width and keeps
        // the two pairs centred.
        horizontalLayout_2->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

        widget_2 = new QWidget(widget_10);
        widget_2->setObjectName("widget_2");
        widget_2->setMinimumWidth(30);
        horizontalLayout_7 = new QHBoxLayout(widget_2);
        horizontalLayout_7->setObjectName("horizontalLayout_7");
        horizontalLayout_7->setSpacing(6);
        horizontalLayout_7->setContentsMargins(0, 0, 0, 0);
        // The pairs mirror each other: here label_3 comes before its caption and is pushed right,
        // while label_4 follows its caption and is pushed left, so both stay next to their
        // captions. In a 50 pixel cell, a label 20 wide starts at 30.
        label_3 = CellLabel(widget_2, "widget_3", "label_3", &widget_3,
                            Qt::AlignRight | Qt::AlignVCenter, Qt::AlignRight);
        label_3->setMinimumWidth(0);
        widget_3->setMinimumWidth(50);
        horizontalLayout_7->addWidget(widget_3);
        label_1 = CellLabel(widget_2, "widget_4", "label_1", &widget_4, Qt::Alignment(), Qt::AlignRight);
        horizontalLayout_7->addWidget(widget_4);
        horizontalLayout_2->addWidget(widget_2);

        widget_11 = new QWidget(widget_10);
        widget_11->setObjectName("widget_11");
        widget_11->setMinimumWidth(30);
        horizontalLayout_8 = new QHBoxLayout(widget_11);
        horizontalLayout_8->setObjectName("horizontalLayout_8");
        horizontalLayout_8->setContentsMargins(0, 0, 0, 0);
        label_2 = CellLabel(widget_11, "widget_5", "label_2", &widget_5, Qt::Alignment(), Qt::AlignLeft);
        horizontalLayout_8->addWidget(widget_5);
        label_4 = CellLabel(widget_11, "widget_6", "label_4", &widget_6,
                            Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft);
        widget_6->setMinimumWidth(50);
        horizontalLayout_8->addWidget(widget_6);
        horizontalLayout_2->addWidget(widget_11);
        horizontalLayout_2->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addWidget(widget_10);

        widget_7 = new QWidget(widget);
        widget_7->setObjectName("widget_7");
        horizontalLayout = new QHBoxLayout(widget_7);
        horizontalLayout->setObjectName("horizontalLayout");
        horizontalLayout->setSpacing(16);
        horizontalLayout->setContentsMargins(9, 0, 9, 0);
        horizontalLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        // At their minimum of 75 the buttons need 75 + 16 + 75 = 166 pixels, with margins 184 of
        // the 216 available; the two spacers share the rest.
        pushButton_2 = CellButton(widget_7, "widget_8", "pushButton_2", &widget_8);
        horizontalLayout->addWidget(widget_8);
        pushButton = CellButton(widget_7, "widget_9", "pushButton", &widget_9);
        horizontalLayout->addWidget(widget_9);
        horizontalLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addWidget(widget_7);

        retranslateUi(AlarmStatusWidget);
    }

    // Needs the labels and buttons from setupUi, and can be called again after a language change.
    // label_3 and label_4 are left out, so text set on them elsewhere survives. The context name
    // and source texts are the lookup keys for translations.
    void retranslateUi(QFrame*)
    {
        label_1->setText(QCoreApplication::translate("AlarmStatusWidget", "未读\n警情"));
        label_2->setText(QCoreApplication::translate("AlarmStatusWidget", "今日\n警情"));
        pushButton_2->setText(QCoreApplication::translate("AlarmStatusWidget", "实时警情"));
        pushButton->setText(QCoreApplication::translate("AlarmStatusWidget", "全部警情"));
    }

private:
    // A label alone in its own cell widget, pushed to one side of the cell.
    static QLabel* CellLabel(QWidget* parent, const char* cellName, const char* labelName, QWidget** cell,
                             Qt::Alignment textAlignment, Qt::Alignment placement)
    {
        *cell = new QWidget(parent);
        (*cell)->setObjectName(cellName);
        auto* layout = new QHBoxLayout(*cell);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(*cell);
        label->setObjectName(labelName);
        // An empty alignment leaves QLabel's default, left and vertically centred.
        if (textAlignment)
            label->setAlignment(textAlignment);
        // With a placement the layout gives the label its preferred width at that side instead of
        // stretching it across the cell.
        layout->addWidget(label, 0, placement);
        return label;
    }

    static QPushButton* CellButton(QWidget* parent, const char* cellName, const char* buttonName,
                                   QWidget** cell)
    {
        *cell = new QWidget(parent);
        (*cell)->setObjectName(cellName);
        auto* layout = new QHBoxLayout(*cell);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* button = new QPushButton(*cell);
        button->setObjectName(buttonName);
        button->setMinimumWidth(75);
        // No alignment is passed, so the button fills its cell and widens with it.
        layout->addWidget(button);
        return button;
    }
};
