/*
 * Drives the logic area dialog and its zone editor with widget events and direct slot calls, and
 * checks the lists, markers, messages and platform calls that follow. Before a test or data row,
 * init() builds a new program folder and a world with one device, H1, holding two areas and three
 * zones. Open() then shows a dialog for H1 and waits until no request is outstanding, so that a
 * test starts from settled lists. Answers arrive through the event loop, so effects on the lists
 * are waited for, while effects of the click itself are checked at once. Tests about late answers
 * hold an answer back and release it by hand.
 */
#include "CLogicButton.h"
#include "CtreeitemData.h"
#include "MapsTestSupport.h"
#include "QLogicAreaMng.h"
#include "QZoneInfoWidget.h"
#include "RequestTable.h"
#include "TextTables.h"

#include "core/tests/PlatformWaits.h"
#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

#include <QComboBox>
#include <QGroupBox>
#include <QCryptographicHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {
// Reads the text the view would display, not the records behind it. A list view without a model
// yields an empty list, so an empty result alone does not tell whether anything was loaded.
QStringList Rows(QListView* list) {
    QStringList rows;
    for (int i = 0; list->model() && i < list->model()->rowCount(); ++i)
        rows << list->model()->index(i, 0).data().toString();
    return rows;
}

// Counts over the whole call log, so a test takes the number before its click and compares
// afterwards. Each comparison adds 0 or 1.
int SetRelateCalls() {
    int calls = 0;
    for (const pembrook::CallRecord& call : pembrook::CallLog())
        calls += call.name == "IPNC_SetRelateIpc";
    return calls;
}

using platform_waits::AnswersDelivered;

// Moves the marker with a press, one move and a release, all in the marker's own coordinates. The
// move event is built by hand so that it carries the left button as held down, which is what tells
// a drag from a plain hover.
void Drag(QWidget* marker, QPoint by) {
    QTest::mousePress(marker, Qt::LeftButton, {}, QPoint(16, 16));
    const QPointF to = QPointF(16, 16) + by;
    QMouseEvent move(QEvent::MouseMove, to, marker->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(marker, &move);
    QTest::mouseRelease(marker, Qt::LeftButton, {}, to.toPoint());
}
} // namespace

// The logic areas and zones dialog and its zone editor against the simulated platform.
class LogicAreaDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once for all tests. The platform stays initialised until cleanupTestCase, while worlds
    // are replaced underneath it by LoadWorld.
    void initTestCase() {
        InitTextTables();
        QCOMPARE(OSTREL_Init(), 1);
    }
    void cleanupTestCase() { OSTREL_UnInit(); }
    // Runs before each test function and again before each data row, so no row sees what an
    // earlier one stored on the platform.
    void init() {
        folder = std::make_unique<ScratchProgramFolder>();
        // The first area's picture is cached already: no picture server is needed.
        QImage picture(240, 160, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPG");
        // The digest of the encoded bytes is both the name of the cached file and the last part of
        // the area's picUrl in LoadWorld. It must therefore be set before LoadWorld is called, and
        // the file must hold exactly these bytes.
        digest = QCryptographicHash::hash(jpeg, QCryptographicHash::Md5).toHex();
        QDir().mkpath(folder->path() + "/Download/LogicArea/Images");
        QFile file(folder->path() + "/Download/LogicArea/Images/" + digest + ".jpg");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(jpeg);
        // Closing writes out buffered bytes, so the dialog finds a whole picture.
        file.close();
        // Zones 0 and 2 lie in the first area and zone 1 in the second. The gap lets tests tell a
        // zone's number from its row: the row after zone 0 is zone 2, shown as 3.
        LoadWorld("\"logicZones\":[{\"zone\":0,\"name\":\"窗\",\"area\":0,\"x\":10,\"y\":20}, {\"zone\":1,\"name\":\"门\",\"area\":1,\"x\":5,\"y\":5}, {\"zone\":2,\"name\":\"Gate\",\"area\":0,\"x\":100,\"y\":60,\"detectorType\":5,\"remark\":\"r\"}]");
        pembrook::ClearCallLog();
        // Sets the delay back to a long one, since dialogReleasesItselfWhenIdle leaves it at 10.
        // The other tests own their dialog through a unique_ptr, so a closed dialog must not
        // delete itself while the test still holds it.
        QLogicAreaMng::SetReleaseDelayForTesting(15000);
    }
    // The dialog goes first, while the folder with its picture still exists.
    void cleanup() {
        dialog.reset();
        folder.reset();
    }

    void loadsAreasPictureAndZones();
    void closeButtonShowsTheTitleBarsSprite_data();
    void closeButtonShowsTheTitleBarsSprite();
    void dragSavesTheNewPosition();
    void addRenameAndDeleteAreas();
    void editorAddsZonesWithFreeNumbersOnly();
    void editorChecksItsFields_data();
    void editorChecksItsFields();
    void editorModifiesAZone();
    void addingWithNoFreeNumberSendsNothing();
    void deletingAZoneRemovesRowAndMarkerFirst();
    void resultsAfterCloseDoNotFillTheLists();
    void resultForAReplacedRowIsDropped();
    void dialogReleasesItselfWhenIdle();

private:
    // zones is the whole "logicZones" member with its key, not only the array. Both placeholders
    // are filled by one arg() call, so percent signs within zones are not taken for placeholders.
    // A failed check returns from this helper only, not from the calling test.
    void LoadWorld(const QString& zones) {
        const QString world = QString("{\"accounts\":[{\"name\":\"a\",\"userType\":1}], \"devices\":[{\"id\":\"H1\",\"name\":\"主机\",\"type\":\"0x60000000\", \"logicAreas\":[{\"number\":0,\"name\":\"一楼\",\"picUrl\":\"http://127.0.0.1:9/upload/logicArea/images/%1.jpg\"}, {\"number\":1,\"name\":\"二楼\"}],%2}]}")
                                  .arg(digest, zones);
        std::string error;
        QVERIFY2(pembrook::LoadWorldText(world.toStdString(), "zones world", &error), error.c_str());
    }
    // Called a second time in a test, this replaces the dialog while the world stays, which shows
    // whether a change was stored on the platform or only in the old dialog.
    void Open() {
        dialog = std::make_unique<QLogicAreaMng>();
        CtreeitemData row;
        row.m_strID = "H1";
        dialog->show();
        dialog->SetDevice(&row);
        // Both conditions are needed: the enabled panel alone does not say that the last answer
        // has come, and a count of 0 alone does not say that the panel is ready.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->widget_5->isEnabled() && RequestTable::Instance().Count() == 0, 10000);
    }
    // Gives each marker as text@x,y in the order of m_listButton, for example "防区3@100,60", so one
    // comparison covers number, position and order.
    QStringList Markers() const {
        QStringList markers;
        for (CLogicButton* m : dialog->m_listButton)
            markers << QString("%1@%2,%3").arg(m->text()).arg(m->x()).arg(m->y());
        return markers;
    }

    std::unique_ptr<ScratchProgramFolder> folder;
    std::unique_ptr<QLogicAreaMng> dialog;
    QString digest;
};

// The close button draws the state of the title bars' close sprite that it is in: each state is a
// 31-pixel column of the sprite, drawn at the button's own size.
void LogicAreaDialogTest::closeButtonShowsTheTitleBarsSprite_data() {
    QTest::addColumn<QString>("state");
    // The column's left edge in the sprite is column * 31, so "pressed" starts at x = 62.
    QTest::addColumn<int>("column");
    QTest::newRow("normal") << "" << 0;
    QTest::newRow("hover") << ":hover" << 1;
    QTest::newRow("pressed") << ":pressed" << 2;
}

void LogicAreaDialogTest::closeButtonShowsTheTitleBarsSprite() {
    QFETCH(QString, state);
    QFETCH(int, column);
    dialog = std::make_unique<QLogicAreaMng>();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QPushButton* close = dialog->m_pBtnClose;
    const QImage sprite = QImage(":/Resources/title/close.png").convertToFormat(QImage::Format_ARGB32);
    // 124 pixels are four columns of 31, of which the rows test the first three. A sprite of
    // another size would shift each slice.
    QCOMPARE(sprite.size(), QSize(124, 18));
    if (!state.isEmpty()) {
        // The state's own rule, made the button's normal look, draws as that state does.
        const QString sheet = dialog->m_pWidgetTitle->styleSheet();
        // The state is followed only by blanks and the brace, so a rule for a longer selector does
        // not match. The capture ends at the first closing brace and holds the declarations alone.
        const QRegularExpression rule("QPushButton#m_pBtnClose" + QRegularExpression::escape(state) + "\\s*\\{([^}]*)\\}");
        const QRegularExpressionMatch match = rule.match(sheet);
        QVERIFY2(match.hasMatch(), qPrintable(sheet));
        // A style sheet set on the button itself takes precedence over the one inherited from the
        // title widget.
        close->setStyleSheet("QPushButton#m_pBtnClose {" + match.captured(1) + "}");
    }
    const QImage shown = close->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0, same = 0;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 31; ++x) {
            // Only fully opaque sprite pixels are compared: the others are mixed with whatever
            // lies behind the button, so their colour on screen is not the sprite's.
            const QColor expected = sprite.pixelColor(column * 31 + x, y);
            if (expected.alpha() < 255)
                continue;
            ++opaque;
            same += shown.pixelColor(x, y).rgb() == expected.rgb() ? 1 : 0;
        }
    // Without this lower bound an empty slice would pass the next check, as 0 of 0 pixels
    // satisfies it.
    QVERIFY2(opaque > 40, "the sprite's state draws a cross");
    // The slice's edge columns may blend with the neighbouring state's.
    QVERIFY2(same >= opaque * 95 / 100, qPrintable(QString("%1 of %2 pixels of the sprite shown").arg(same).arg(opaque)));
    QCOMPARE(close->size(), QSize(31, 18));
    if (column == 0 && qEnvironmentVariableIsSet("TARSEL_SHOT_DIR"))
        dialog->grab(QRect(0, 0, dialog->width(), 40)).save(qEnvironmentVariable("TARSEL_SHOT_DIR") + "/zone-map-title.png");
}

void LogicAreaDialogTest::loadsAreasPictureAndZones() {
    Open();
    QCOMPARE(Rows(dialog->listView), (QStringList{"一楼", "二楼"}));
    // The first area is selected without a click, and the picture and zones checked below are
    // those of that area.
    QCOMPARE(dialog->listView->currentIndex().row(), 0);
    // The label has the size of the picture init() stored, so the cached file was found under its
    // digest.
    QCOMPARE(dialog->m_pLaImg->size(), QSize(240, 160));
    QCOMPARE(Rows(dialog->listView_2), (QStringList{"窗", "Gate"}));
    // Markers are labelled with the zone number plus one, not with the zone's name: zone 0 reads
    // 防区1 and zone 2 reads 防区3.
    QCOMPARE(Markers(), (QStringList{"防区1@10,20", "防区3@100,60"}));
    QCOMPARE(dialog->m_pCurButton, dialog->m_listButton.first());
    QVERIFY(dialog->groupBox_3->isEnabled());
    // For a look at the window: TARSEL_SHOT_DIR names a folder for its picture.
    if (qEnvironmentVariableIsSet("TARSEL_SHOT_DIR"))
        dialog->grab().save(qEnvironmentVariable("TARSEL_SHOT_DIR") + "/19-zones-dialog.png");
    // The second area has no picture: its zones are listed without markers.
    QTest::mouseClick(dialog->listView->viewport(), Qt::LeftButton, {},
                      dialog->listView->visualRect(dialog->listView->model()->index(1, 0)).center());
    QTRY_COMPARE_WITH_TIMEOUT(Rows(dialog->listView_2), QStringList{"门"}, 10000);
    QVERIFY(dialog->m_listButton.isEmpty());
    QVERIFY(dialog->m_pixmap.isNull());
}

void LogicAreaDialogTest::dragSavesTheNewPosition() {
    Open();
    CLogicButton* marker = dialog->m_listButton.first();
    Drag(marker, QPoint(30, 15));
    // The marker starts at 10,20 and is dragged by 30,15.
    QCOMPARE(marker->pos(), QPoint(40, 35));
    QTRY_COMPARE_WITH_TIMEOUT(dialog->m_pStatusBar->currentMessage(), QString("逻辑防区信息已成功保存到服务器。"), 10000);
    // The dialog's own record is updated too, so it agrees with the platform without a refetch.
    QCOMPARE(dialog->m_listZone.first()->nPosX, 40);
    // Stored on the platform: a new dialog places the marker there.
    Open();
    QCOMPARE(Markers().first(), QString("防区1@40,35"));
}

void LogicAreaDialogTest::addRenameAndDeleteAreas() {
    Open();
    QTest::mouseClick(dialog->pushButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Rows(dialog->listView), (QStringList{"一楼", "二楼", "客厅"}), 10000);
    QCOMPARE(dialog->listView->currentIndex().row(), 2);
    // The zone request for the new area must be over first; before that an empty list would prove
    // nothing.
    QTRY_VERIFY_WITH_TIMEOUT(RequestTable::Instance().Count() == 0, 10000);
    QVERIFY(Rows(dialog->listView_2).isEmpty());  // a new area has no zones and no picture

    // Renamed in place.
    const QModelIndex living = dialog->listView->model()->index(2, 0);
    // Opening the item for editing creates a line edit inside the view, which findChild then picks
    // up. Return commits the text, and the commit is what sends the new name.
    dialog->listView->edit(living);
    auto* editor = dialog->listView->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText("书房");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->m_pStatusBar->currentMessage(), QString("逻辑区域信息已成功保存到服务器。"), 10000);

    // Deleted: the last remaining row becomes current.
    dialog->listView->setCurrentIndex(dialog->listView->model()->index(0, 0));
    QTest::mouseClick(dialog->pushButton_2, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Rows(dialog->listView), (QStringList{"二楼", "书房"}), 10000);
    // Row 0 was deleted, yet the current row is 1, the last of the two left, and not the row that
    // moved up into place 0.
    QCOMPARE(dialog->listView->currentIndex().row(), 1);
    // A fresh dialog reads the areas from the platform again, so both the rename and the deletion
    // were stored.
    Open();
    QCOMPARE(Rows(dialog->listView), (QStringList{"二楼", "书房"}));
}

void LogicAreaDialogTest::editorAddsZonesWithFreeNumbersOnly() {
    Open();
    QTest::mouseClick(dialog->pushButton_3, Qt::LeftButton);
    auto* editor = dialog->findChild<QZoneInfoWidget*>();
    QVERIFY(editor);
    // The editor is a child laid over the whole dialog, not a window of its own.
    QCOMPARE(editor->geometry(), dialog->rect());
    QCOMPARE(editor->label->text(), QString("添加防区"));
    // Numbers used in any area are taken: 0, 1 and 2 (shown 1 to 3).
    QCOMPARE(editor->comboBox->itemText(0), QString("4"));
    // Zone numbers run from 0 to 255, and three of these 256 are in use.
    QCOMPARE(editor->comboBox->count(), 256 - 3);
    QCOMPARE(editor->comboBox_2->count(), 8);
    editor->lineEdit_3->setText("Hall");
    editor->comboBox_2->setCurrentIndex(5);
    editor->textEdit->setPlainText("north");
    QTest::mouseClick(editor->pushButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Rows(dialog->listView_2), (QStringList{"窗", "Gate", "Hall"}), 10000);
    QCOMPARE(dialog->listView_2->currentIndex().row(), 2);
    // A new zone is placed at 0,0 of the picture until it is dragged. Number 3 is shown as 4.
    QCOMPARE(Markers().last(), QString("防区4@0,0"));
    // The editor stays for the next zone: name cleared, remark kept, number 3 no longer offered.
    QVERIFY(editor->isVisible());
    QVERIFY(editor->lineEdit_3->text().isEmpty());
    QCOMPARE(editor->textEdit->toPlainText(), QString("north"));
    QCOMPARE(editor->comboBox->itemText(0), QString("5"));
    QVERIFY(editor->m_pLaMsg->text().contains("添加防区成功。"));

    // Escape closes only the editor.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QVERIFY(!editor->isVisible());
    QVERIFY(dialog->isVisible());
}

// The limit for both fields is 63 characters. An empty note means that the zone is accepted. The
// row with a long remark and no name breaks two rules at once and fixes which of them is reported.
void LogicAreaDialogTest::editorChecksItsFields_data() {
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<int>("remarkLength");
    QTest::addColumn<QString>("note");
    QTest::newRow("63-character name") << 63 << 0 << "";
    QTest::newRow("64-character name") << 64 << 0 << "防区名称长度太长了。";
    QTest::newRow("64-character remark before empty name") << 0 << 64 << "备注长度太长了。";
    QTest::newRow("63-character remark") << 5 << 63 << "";
    QTest::newRow("empty name") << 0 << 0 << "防区名称不能为空。";
}

void LogicAreaDialogTest::editorChecksItsFields() {
    QFETCH(int, nameLength);
    QFETCH(int, remarkLength);
    QFETCH(QString, note);
    Open();
    dialog->OnAddLogicZoneSlot();
    auto* editor = dialog->findChild<QZoneInfoWidget*>();
    QVERIFY(editor);
    editor->lineEdit_3->setText(QString(nameLength, QChar(0x9632)));
    // The field takes up to 64 characters, one more than is accepted, so an overlong name can be
    // typed and then refused with a note instead of being shortened silently.
    QCOMPARE(editor->lineEdit_3->text().size(), std::min(nameLength, 64));
    editor->textEdit->setPlainText(QString(remarkLength, 'r'));
    const int before = SetRelateCalls();
    QTest::mouseClick(editor->pushButton, Qt::LeftButton);
    if (note.isEmpty()) {
        // The request goes out within the click, so the count can be checked without waiting. Only
        // the result message needs the event loop.
        QCOMPARE(SetRelateCalls(), before + 1);
        QTRY_VERIFY_WITH_TIMEOUT(editor->m_pLaMsg->text().contains("添加防区成功。"), 10000);
        // A name of 63 three-byte characters is cut on a character boundary within its field.
        const RELATEIPC* added = dialog->m_listZone.last();
        // The character takes three bytes in UTF-8, so 63 of them make 189 bytes.
        QVERIFY(QByteArray(added->szName).size() <= 192);
        // The five-character row cannot start with six characters, so the length condition excuses
        // it.
        QVERIFY(QString::fromUtf8(added->szName).startsWith(QString(6, QChar(0x9632))) || nameLength < 6);
    } else {
        QCOMPARE(SetRelateCalls(), before);
        QVERIFY2(editor->m_pLaMsg->text().contains(note), qPrintable(editor->m_pLaMsg->text()));
        QVERIFY(editor->m_pNoteWidget->isVisibleTo(editor));
    }
}

void LogicAreaDialogTest::editorModifiesAZone() {
    Open();
    // Row 1 is zone 2, "Gate", as the list shows the first area only.
    const QModelIndex gate = dialog->listView_2->model()->index(1, 0);
    dialog->OnDbClickedEventSlot(gate);
    auto* editor = dialog->findChild<QZoneInfoWidget*>();
    QVERIFY(editor);
    // When modifying, the zone's own number is the single choice and is locked, so a zone cannot
    // be renumbered here.
    QCOMPARE(editor->comboBox->count(), 1);
    QCOMPARE(editor->comboBox->itemText(0), QString("3"));
    QVERIFY(!editor->comboBox->isEnabled());
    QCOMPARE(editor->comboBox_2->currentText(), DetectorTypeTextTable.value(5));
    QCOMPARE(editor->textEdit->toPlainText(), QString("r"));
    editor->lineEdit_3->setText("Back gate");
    QTest::mouseClick(editor->pushButton, Qt::LeftButton);
    // The progress text is set within the click; the success text replaces it once the answer has
    // arrived.
    QVERIFY(editor->m_pLaMsg->text().contains("正在保存参数。。。"));
    QTRY_VERIFY_WITH_TIMEOUT(editor->m_pLaMsg->text().contains("参数保存成功。"), 10000);
    QCOMPARE(Rows(dialog->listView_2), (QStringList{"窗", "Back gate"}));
    QCOMPARE(dialog->m_listZone.last()->nPosX, 100);  // the rest of the record is kept
}

void LogicAreaDialogTest::addingWithNoFreeNumberSendsNothing() {
    QString zones;
    // All 256 numbers are put into the second area while the first one is open, so this also shows
    // that numbers are shared between areas. The first entry gets no leading comma.
    for (int n = 0; n <= 255; ++n)
        zones += QString("%1{\"zone\":%2,\"name\":\"z%2\",\"area\":1}").arg(n ? "," : "").arg(n);
    LoadWorld("\"logicZones\":[" + zones + "]");
    Open();
    dialog->OnAddLogicZoneSlot();
    auto* editor = dialog->findChild<QZoneInfoWidget*>();
    QCOMPARE(editor->comboBox->count(), 0);
    // A valid name is entered so that the refusal can only come from the lack of a number.
    editor->lineEdit_3->setText("extra");
    const int before = SetRelateCalls();
    QTest::mouseClick(editor->pushButton, Qt::LeftButton);
    QCOMPARE(SetRelateCalls(), before);
    QVERIFY(editor->m_pLaMsg->text().contains("没有可用的防区序号。"));
}

void LogicAreaDialogTest::deletingAZoneRemovesRowAndMarkerFirst() {
    Open();
    dialog->listView_2->setCurrentIndex(dialog->listView_2->model()->index(0, 0));
    // Setting the index in code is no click, so the slot for a click is called as well to make the
    // zone's marker the current one.
    dialog->OnClickZoneListSlot(dialog->listView_2->currentIndex());
    QTest::mouseClick(dialog->pushButton_4, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Rows(dialog->listView_2), QStringList{"Gate"}, 10000);
    QCOMPARE(Markers(), QStringList{"防区3@100,60"});
    // The row that moves up becomes current, together with its marker. The second deletion below
    // relies on this, as it selects nothing first.
    QCOMPARE(dialog->listView_2->currentIndex().row(), 0);
    QCOMPARE(dialog->m_pCurButton, dialog->m_listButton.first());
    // m_listZone holds the zones of all areas, unlike listView_2 and m_listButton.
    QCOMPARE(dialog->m_listZone.size(), 2);  // zone 1 of the other area stays
    // Deleting the last row leaves no current marker.
    QTest::mouseClick(dialog->pushButton_4, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Rows(dialog->listView_2).isEmpty(), 10000);
    QVERIFY(!dialog->m_pCurButton);
    QVERIFY(dialog->m_listButton.isEmpty());
}

// Does not use Open(), which would wait for the very answer that has to arrive late. The hold is
// set before SetDevice, because it applies to the next answer.
void LogicAreaDialogTest::resultsAfterCloseDoNotFillTheLists() {
    dialog = std::make_unique<QLogicAreaMng>();
    CtreeitemData row;
    row.m_strID = "H1";
    pembrook::HoldNextAnswer();  // the areas come after the close
    dialog->SetDevice(&row);
    dialog->OnCloseSlot();
    QVERIFY(dialog->isHidden());
    QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(RequestTable::Instance().Count(), 0, 10000);
    // An empty list means something only after the answer has been delivered to the closed dialog,
    // hence both waits come first.
    QVERIFY(AnswersDelivered());
    QVERIFY(Rows(dialog->listView).isEmpty());
}

void LogicAreaDialogTest::resultForAReplacedRowIsDropped() {
    Open();
    // The delete's answer is held back while the zone list is fetched anew: the row it named is
    // gone, and its answer must change nothing.
    dialog->listView_2->setCurrentIndex(dialog->listView_2->model()->index(1, 0));
    // Only one answer is held, so the delete's stays back while those of the refresh below pass
    // it.
    pembrook::HoldNextAnswer();
    QTest::mouseClick(dialog->pushButton_4, Qt::LeftButton);
    QCOMPARE(pembrook::HeldAnswers(), 1);
    dialog->OnRefreshZoneSlot();
    QTRY_COMPARE_WITH_TIMEOUT(RequestTable::Instance().Count(), 1, 10000);  // the delete's alone
    QVERIFY(AnswersDelivered());
    QCOMPARE(Rows(dialog->listView_2).size(), 2);
    QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(RequestTable::Instance().Count(), 0, 10000);
    QVERIFY(AnswersDelivered());
    // The platform deleted zone 2; the refreshed list (fetched before) still shows both rows, and
    // the late answer did not remove a row that now holds another record.
    QCOMPARE(Rows(dialog->listView_2).size(), 2);
    // The markers must be as untouched as the rows, since both were rebuilt by the refresh.
    QCOMPARE(dialog->m_listButton.size(), 2);
}

void LogicAreaDialogTest::dialogReleasesItselfWhenIdle() {
    QLogicAreaMng::SetReleaseDelayForTesting(10);
    // Held by a QPointer, not by the fixture's unique_ptr, because the dialog deletes itself. The
    // QPointer turns null when that happens.
    QPointer<QLogicAreaMng> released = new QLogicAreaMng();
    CtreeitemData row;
    row.m_strID = "H1";
    released->SetDevice(&row);
    released->OnCloseSlot();
    // Closing twice must not upset the release; the dialog still goes away once.
    released->OnCloseSlot();
    QTRY_VERIFY_WITH_TIMEOUT(released.isNull(), 10000);
    QCOMPARE(RequestTable::Instance().Count(), 0);
}

// The class with Q_OBJECT is defined in a .cpp file, so its moc output is included at the end,
// after the definition.
QTEST_MAIN(LogicAreaDialogTest)
#include "LogicAreaDialogTest.moc"
