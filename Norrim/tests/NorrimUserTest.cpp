// The device users page through the real Ostrel over the simulated platform, judged on the bytes
// the device keeps: the rows by record, add, edit and delete with their change bits, the user
// dialog's checks, the rights dialogs and the words they store, and the text fields' cut.
#include "system/CAuthorityRightsDlg.h"
#include "system/CAuthoritySmartDlg.h"
#include "system/CUserAuthoritySetDlg.h"
#include "system/CUserManagerPane.h"

#include "framework/CNorrimApp.h"
#include "framework/ParamMessages.h"
#include "framework/ViewRegistry.h"
#include "framework/zv/CLanguage.h"
#include "framework/zv/zvUICheckBox.h"
#include "typedxml/TextConversions.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

#include "platform/mfc/MessageBox.h"

#include "PageTestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

// A block is sixteen 64-byte records, 1024 bytes, plus the four bytes of changeMask: 1028. The
// tests use that number as a literal when they compare whole blocks, so a changed layout has to
// stop here at compile time.
static_assert(sizeof(UserRights) == 24 && sizeof(DeviceUserRecord) == 64 && sizeof(DeviceUserBlock) == 1028,
              "the user block's sizes");
// Sizes alone would not notice two fields trading places. The sum of both offsets also pins where
// rights sits in the record and where accessRights sits in rights; the word ends at byte 60, which
// leaves four bytes up to 64.
static_assert(offsetof(DeviceUserRecord, rights) + offsetof(UserRights, accessRights) == 58,
              "the last rights word of a record");

using namespace pagetest;

namespace {

// The ids and types are repeated by the Device constants below, so a change here must be made
// there too. The alarm host has no constant, because just one test reads it, by its id.
const std::string kWorld = SmallWorld(R"([
  { "id": "NVR0011", "name": "录像机", "type": "0x5A000008", "area": 1 },
  { "id": "NVR0012", "name": "演示录像机", "type": "0x5A000004", "area": 1 },
  { "id": "ALH0060", "name": "报警主机", "type": "0x60000000", "area": 1 }
])");

constexpr Device kRecorder{L"NVR0011", 0x5A000008};
// Never planted: it keeps the users it starts with until a test saves.
constexpr Device kUntouched{L"NVR0012", 0x5A000004};

// Check boxes carry their own state, so greying is read from GetState. The edits and the type list
// are asked through IsWindowEnabled instead.
bool Disabled(zvWnd* w, int id) { return Check(w, id)->GetState() == zvUIBtn::kDisabled; }
// A click on a box: a disabled one takes none; otherwise it toggles and tells its window.
void ClickIfEnabled(zvWnd* w, int id) {
    zvUICheckBox* box = Check(w, id);
    // Returning silently lets a test click a greyed box and then prove from the stored word that
    // nothing changed, without a case of its own.
    if (box->GetState() == zvUIBtn::kDisabled) return;
    // The toggle comes before the command, so whatever the command runs already finds the box in
    // its new state.
    box->SetCheck(!box->IsChecked(), 0);
    Command(w, id);
}

// The raw bytes, for comparisons that must cover the carried bytes and the change mask as well as
// the named fields.
std::vector<uint8_t> BlockOf(const Device& d) { return pembrook::ParamBlock(Id(d), ParamType::Users); }
DeviceUserBlock UsersOf(const Device& d) { return BlockAs<DeviceUserBlock>(d, ParamType::Users); }
// The call is qualified because ordinary lookup of plain Store inside this namespace stops at this
// two-argument function.
void Store(const Device& d, const DeviceUserBlock& block) { pagetest::Store(d, ParamType::Users, block); }

// Users in the given records: "user<i>" with password "pw<i>", type i % 2, rights and carried
// bytes that differ by record.
DeviceUserBlock UsersIn(std::initializer_list<int> records) {
    // Zeroing first makes each record not listed a free one, since an empty name is what marks it
    // free, and leaves changeMask at 0. Any bit a test sees later was therefore set by the page.
    DeviceUserBlock b{};
    for (int i : records) {
        DeviceUserRecord& r = b.records[i];
        std::snprintf(r.name, sizeof r.name, "user%d", i);
        std::snprintf(r.password, sizeof r.password, "pw%d", i);
        r.userType = uint8_t(i % 2);
        // The values identify their record: record 5 gets type 1, 0xA5 here, mask0 0x05050505,
        // basicRights 0x0105 and alarmRights 5. A mix-up between two records thus shows in the
        // bytes. The other rights words stay 0.
        r.reserved35 = uint8_t(0xA0 + i);
        r.rights.mask0 = 0x01010101u * uint32_t(i);
        r.rights.basicRights = uint16_t(0x100 + i);
        r.rights.alarmRights = uint16_t(i);
        std::memset(r.reserved60, 0x60 + i, sizeof r.reserved60);
    }
    return b;
}
// The field's size bounds the read, so a name that fills the field cannot run into the bytes after
// it.
QString NameIn(const DeviceUserRecord& r) { return Wide(AnsiFieldText(r.name, sizeof r.name)); }
QString PasswordIn(const DeviceUserRecord& r) { return Wide(AnsiFieldText(r.password, sizeof r.password)); }
// Name and password are compared over their full width, so leftovers behind a terminator count as
// not cleared. reserved35 and reserved60 are left out on purpose: a delete keeps them, and the
// delete test checks them separately.
bool Cleared(const DeviceUserRecord& r) {
    const DeviceUserRecord zero{};
    return !std::memcmp(r.name, zero.name, sizeof r.name) && !std::memcmp(r.password, zero.password, sizeof r.password) &&
           r.userType == 0 && !std::memcmp(&r.rights, &zero.rights, sizeof r.rights);
}

// Presses the command on the window and, once the user dialog shows, does what act says in it.
void WithUserDialog(CWnd* w, int command, std::function<void(CUserAuthoritySetDlg&)> act) {
    // Armed before the command, because the dialog is modal and the callers read the results as
    // soon as Command returns. The act has to end the dialog, by OK or Cancel, or the modal loop
    // goes on.
    When([] { return ActiveModalDialog<CUserAuthoritySetDlg>() != nullptr; },
         [act] { act(*ActiveModalDialog<CUserAuthoritySetDlg>()); });
    Command(w, command);
}
// The password goes into both password edits, so the dialog's comparison passes. A test that wants
// a mismatch overwrites kConfirmEdit after this call.
void FillUser(CUserAuthoritySetDlg& d, const QString& name, const QString& password, int type) {
    SetText(&d, CUserAuthoritySetDlg::kNameEdit, name);
    SetText(&d, CUserAuthoritySetDlg::kPasswordEdit, password);
    SetText(&d, CUserAuthoritySetDlg::kConfirmEdit, password);
    SetSelection(&d, CUserAuthoritySetDlg::kTypeList, type);
}

// The last return takes "access" and any other name, so a new kind of dialog needs its own line
// above it to be reached.
std::unique_ptr<CAuthorityRightsDlg> MakeRights(const QString& kind) {
    if (kind == "basic") return std::make_unique<CAuthorityBasicDlg>();
    if (kind == "network") return std::make_unique<CAuthorityNetworkDlg>();
    if (kind == "video") return std::make_unique<CAuthorityVideoDlg>();
    if (kind == "alarm") return std::make_unique<CAuthorityAlarmDlg>();
    if (kind == "smart") return std::make_unique<CAuthoritySmartDlg>();
    return std::make_unique<CAuthorityAccessDlg>();
}
// The layout names its word as a pointer to a member of UserRights. Applied to the global
// EditedUserRights it gives a reference, so the same call plants the word before a dialog runs and
// reads it afterwards.
uint16_t& WordOf(const CAuthorityRightsDlg& d) { return EditedUserRights.*d.GetLayout().word; }
QList<int> TickedRights(CAuthorityRightsDlg& d) {
    QList<int> out;
    // Box 2001 + k stands for bit k of the dialog's word: a basic word of 0x0105 ticks 2001 and
    // 2003 for bits 0 and 2, while bit 8 lies beyond the eight boxes and is not shown.
    for (int k = 0; k < d.GetLayout().rights; ++k)
        if (Check(&d, 2001 + k)->IsChecked()) out << 2001 + k;
    return out;
}
// Runs the rights dialog modally, doing act once it shows; its end code.
int RunRights(CAuthorityRightsDlg& d, std::function<void()> act) {
    // Waits for this very dialog rather than for one of its type. Holding d and the caller's
    // locals by reference works because DoModal does not return before the dialog has ended.
    When([&d] { return ActiveModal(d); }, act);
    return d.DoModal();
}

}  // namespace

// One host pane and one set of simulated devices serve all the tests, and Qt Test runs the slots
// in the order they are declared. What a test saves on a device is still there for the next one,
// so most tests plant their own users first.
class NorrimUserTest : public QObject {
    Q_OBJECT

    RecordingPane* host_ = nullptr;

    // A test calls Store before this, since the page shows and edits the copy it took from the
    // device. Each test that loads a page destroys it at its end.
    CUserManagerPane* Loaded() { return LoadedPage<CUserManagerPane>(host_, 4011); }

    // Saves the page and checks that the device now keeps exactly the page's copy.
    static bool SavedAsShown(CUserManagerPane* page, const Device& d) {
        // Emptied so that the boxes found afterwards come from this save and not from an earlier
        // step.
        g_boxes.clear();
        Command(page, CUserManagerPane::kSave);
        if (!SavedWithSuccess()) return false;
        // Compares all 1028 bytes, so the change mask and the carried bytes must match too. The
        // temporary vector lives to the end of the full expression, long enough for QByteArray to
        // copy from it.
        return QByteArray(reinterpret_cast<const char*>(BlockOf(d).data()), 1028) == Bytes(page->Block());
    }
    static QStringList Rows(CUserManagerPane* page, int column) {
        QStringList out;
        for (int row = 0; row < page->Users().GetItemCount(); ++row) out << Wide(page->Users().GetItemText(row, column));
        return out;
    }
    static void SelectRow(CUserManagerPane* page, int row) {
        // The second argument gives the new states and the third says which bits to change, so
        // other state bits of the row are left alone.
        page->Users().SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }

private slots:
    void initTestCase() { StartPages(host_, kWorld, "users.json", IDOK, 700, 500); }
    void cleanupTestCase() { StopPages(host_); }
    void init() {
        // Both globals outlive a test. EditedUserRights in particular keeps what a rights dialog
        // stored even when the user dialog is cancelled, so without the reset a later test would
        // start from old rights.
        g_boxes.clear();
        EditedUserRights = UserRights{};
        UseDevice(kRecorder);
    }

    // --- The simulated devices ---------------------------------------------------------------

    void recordersStartWithAdminAndOneUserAndAlarmHostsWithNone() {
        // Has to run before adminDeletesLikeAnyUser, which saves on this device and removes its
        // admin.
        const DeviceUserBlock b = UsersOf(kUntouched);
        QCOMPARE(NameIn(b.records[0]), QString("admin"));
        QCOMPARE(b.records[0].userType, uint8_t(0));
        // All twelve alarm rights, the same value that select all stores in the alarm dialog from
        // an empty word.
        QCOMPARE(b.records[0].rights.alarmRights, uint16_t(0xFFF));
        QVERIFY(!NameIn(b.records[1]).isEmpty());
        QCOMPARE(b.records[1].userType, uint8_t(1));
        for (int i = 2; i < 16; ++i) QVERIFY(!b.records[i].name[0]);
        QCOMPARE(b.changeMask, 0u);
        const std::vector<uint8_t> host = pembrook::ParamBlock("ALH0060", ParamType::Users);
        QCOMPARE(host.size(), size_t(1028));
        QVERIFY(std::all_of(host.begin(), host.end(), [](uint8_t v) { return v == 0; }));
    }

    // --- The list ----------------------------------------------------------------------------

    void usersShowInRowsNumberedByTheirRecords() {
        DeviceUserBlock b = UsersIn({0, 2, 5});
        // A type outside 0 and 1. The third column shows text 300876 for type 0 and 300877 for the
        // others seen here, so 7 reads like 1. The first column is the record plus one: records 0,
        // 2 and 5 give 1, 3 and 6.
        b.records[5].userType = 7;
        Store(kRecorder, b);
        CUserManagerPane* page = Loaded();
        QVERIFY(page);
        QCOMPARE(Rows(page, 0), (QStringList{"1", "3", "6"}));
        QCOMPARE(Rows(page, 1), (QStringList{"user0", "user2", "user5"}));
        QCOMPARE(Rows(page, 2), (QStringList{Lang(300876), Lang(300876), Lang(300877)}));
        Destroy(page);
    }

    void editAndDeleteWithoutARowSaySo_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("text");
        QTest::newRow("edit") << CUserManagerPane::kEdit << CUserManagerPane::kTextNoRowToEdit;
        QTest::newRow("delete") << CUserManagerPane::kDelete << CUserManagerPane::kTextNoRowToDelete;
    }
    void editAndDeleteWithoutARowSaySo() {
        QFETCH(int, command);
        QFETCH(int, text);
        const DeviceUserBlock b = UsersIn({0, 1});
        Store(kRecorder, b);
        CUserManagerPane* page = Loaded();
        QVERIFY(page);
        Command(page, command);
        QCOMPARE(g_boxes, std::vector<QString>{Lang(text)});
        // Equal bytes also mean that no change bit was set by a command that found no row.
        QCOMPARE(Bytes(page->Block()), Bytes(b));
        Destroy(page);
    }

    // --- Add, edit, delete -------------------------------------------------------------------

    void addFillsTheFirstFreeRecordWithTheRightsChosen() {
        // Record 1 is the first gap between the used records 0, 2 and 5, so the new user belongs
        // there and not after record 5.
        Store(kRecorder, UsersIn({0, 2, 5}));
        CUserManagerPane* page = Loaded();
        QVERIFY(page);
        WithUserDialog(page, CUserManagerPane::kAdd, [](CUserAuthoritySetDlg& d) {
            // The inner wait is armed while the user dialog is already up, because the rights
            // button opens a second modal dialog on top of it and control comes back here only
            // once that one has closed.
            When([] { return ActiveModalDialog<CAuthorityBasicDlg>() != nullptr; }, [] {
                CAuthorityBasicDlg* rights = ActiveModalDialog<CAuthorityBasicDlg>();
                ClickIfEnabled(rights, rights->GetLayout().selectAll);
                Command(rights, rights->GetLayout().ok);
            });
            Command(&d, CUserAuthoritySetDlg::kBasicRights);
            // The blanks around the name are there to be trimmed: the record must hold just the
            // three characters.
            FillUser(d, "  值班员 ", "pw-new", 1);
            Command(&d, CUserAuthoritySetDlg::kOk);
        });
        const DeviceUserRecord& r = page->Block().records[1];
        QCOMPARE(NameIn(r), QString("值班员"));
        QCOMPARE(PasswordIn(r), QString("pw-new"));
        QCOMPARE(r.userType, uint8_t(1));
        // Exactly the eight basic bits. A 0x100 in here would have come from another user, whose
        // basicRights start at 0x100; the alarm word stays 0 because its dialog was never opened.
        QCOMPARE(r.rights.basicRights, uint16_t(0xFF));
        QCOMPARE(r.rights.alarmRights, uint16_t(0));
        QCOMPARE(page->Block().changeMask, 1u << 1);
        // The new row takes its place by record, between 1 and 3, rather than going to the end.
        QCOMPARE(Rows(page, 0), (QStringList{"1", "2", "3", "6"}));
        QCOMPARE(Rows(page, 1)[1], QString("值班员"));
        QCOMPARE(Rows(page, 2)[1], Lang(300877));
        QVERIFY(SavedAsShown(page, kRecorder));
        Destroy(page);
    }

    void deleteClearsTheRecordAndEditFindsItsOwnAfterwards() {
        const DeviceUserBlock before = UsersIn({0, 2, 5});
        Store(kRecorder, before);
        CUserManagerPane* page = Loaded();
        QVERIFY(page);
        // Row 1 is record 2 here. After the delete the same row number means record 5, so an edit
        // that took the row number for a record, or kept the old mapping, would hit the wrong one.
        SelectRow(page, 1);
        Command(page, CUserManagerPane::kDelete);
        QCOMPARE(Rows(page, 0), (QStringList{"1", "6"}));
        const DeviceUserRecord& deleted = page->Block().records[2];
        QVERIFY(Cleared(deleted));
        // Deleting empties the user's own fields but leaves the bytes the page only carries, so
        // the device gets them back unchanged.
        QCOMPARE(deleted.reserved35, before.records[2].reserved35);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(deleted.reserved60), 4),
                 QByteArray(reinterpret_cast<const char*>(before.records[2].reserved60), 4));
        QCOMPARE(page->Block().changeMask, 1u << 2);

        SelectRow(page, 1);
        UserRights shownRights{};
        WithUserDialog(page, CUserManagerPane::kEdit, [&shownRights](CUserAuthoritySetDlg& d) {
            // Read as soon as the dialog shows, to prove that the page loaded the selected user's
            // rights into the shared global before opening it.
            shownRights = EditedUserRights;
            QVERIFY(!::IsWindowEnabled(Item(&d, CUserAuthoritySetDlg::kNameEdit)));
            QCOMPARE(Text(Item(&d, CUserAuthoritySetDlg::kPasswordEdit)), QString("pw5"));
            QCOMPARE(Selection(&d, CUserAuthoritySetDlg::kTypeList), 1);
            FillUser(d, "user5", "changed", 0);
            Command(&d, CUserAuthoritySetDlg::kOk);
        });
        QCOMPARE(shownRights.basicRights, before.records[5].rights.basicRights);
        const DeviceUserRecord& edited = page->Block().records[5];
        QCOMPARE(PasswordIn(edited), QString("changed"));
        QCOMPARE(edited.userType, uint8_t(0));
        // Editing the password and type must not cost the user the rights that were not touched;
        // record 5 still has 0x05050505 here.
        QCOMPARE(edited.rights.mask0, before.records[5].rights.mask0);
        QVERIFY(Cleared(page->Block().records[2]));
        // The bits add up over several actions: 0x04 for the delete and 0x20 for the edit make
        // 0x24.
        QCOMPARE(page->Block().changeMask, (1u << 2) | (1u << 5));
        QCOMPARE(Rows(page, 2)[1], Lang(300876));
        QVERIFY(SavedAsShown(page, kRecorder));
        // A second save sends the same block: the bits stay.
        QVERIFY(SavedAsShown(page, kRecorder));
        QCOMPARE(UsersOf(kRecorder).changeMask, (1u << 2) | (1u << 5));
        Destroy(page);
    }

    void adminDeletesLikeAnyUser() {
        // The save below changes this device for good, so a test that needs its starting users
        // must be declared earlier.
        UseDevice(kUntouched);
        CUserManagerPane* page = Loaded();
        QVERIFY(page);
        QCOMPARE(Rows(page, 1).value(0), QString("admin"));
        SelectRow(page, 0);
        Command(page, CUserManagerPane::kDelete);
        QVERIFY(g_boxes.empty());
        QVERIFY(Cleared(page->Block().records[0]));
        QCOMPARE(page->Block().changeMask, 1u);
        QVERIFY(SavedAsShown(page, kUntouched));
        QVERIFY(!UsersOf(kUntouched).records[0].name[0]);
        Destroy(page);
    }

    // A user is found by name: of two with one name, the first record is the one edited and deleted.
    void twoUsersOfOneNameActOnTheFirstRecord() {
        DeviceUserBlock b = UsersIn({1, 4});
        // Room for sixteen characters and the terminator. Record 4 now shares the name of record 1
        // but keeps its password pw4, which is how the two are told apart below.
        std::snprintf(b.records[4].name, 17, "user1");
        Store(kRecorder, b);
        CUserManagerPane* page = Loaded();
        QVERIFY(page);
        QCOMPARE(page->FindRecord(L"user1"), 1);
        // Row 1 is record 4, yet the lookup by name answers 1, so both the edit and the delete act
        // on record 1.
        SelectRow(page, 1);
        WithUserDialog(page, CUserManagerPane::kEdit, [](CUserAuthoritySetDlg& d) {
            FillUser(d, "user1", "first", 1);
            Command(&d, CUserAuthoritySetDlg::kOk);
        });
        QCOMPARE(PasswordIn(page->Block().records[1]), QString("first"));
        QCOMPARE(PasswordIn(page->Block().records[4]), QString("pw4"));
        SelectRow(page, 1);
        Command(page, CUserManagerPane::kDelete);
        QVERIFY(Cleared(page->Block().records[1]));
        QCOMPARE(NameIn(page->Block().records[4]), QString("user1"));
        // A single bit, because the edit and the delete both marked record 1.
        QCOMPARE(page->Block().changeMask, 1u << 1);
        // The delete takes the selected row out of the list, so the row numbered 2 is the one that
        // stays, while the block keeps record 4.
        QCOMPARE(Rows(page, 0), QStringList{"2"});
        QVERIFY(SavedAsShown(page, kRecorder));
        Destroy(page);
    }

    void cancellingTheUserDialogDropsTheRightsChanged() {
        const DeviceUserBlock before = UsersIn({0, 3});
        Store(kRecorder, before);
        CUserManagerPane* page = Loaded();
        QVERIFY(page);
        SelectRow(page, 1);
        WithUserDialog(page, CUserManagerPane::kEdit, [](CUserAuthoritySetDlg& d) {
            When([] { return ActiveModalDialog<CAuthorityAlarmDlg>() != nullptr; }, [] {
                CAuthorityAlarmDlg* rights = ActiveModalDialog<CAuthorityAlarmDlg>();
                ClickIfEnabled(rights, rights->GetLayout().selectAll);
                Command(rights, rights->GetLayout().ok);
            });
            Command(&d, CUserAuthoritySetDlg::kAlarmRights);
            Command(&d, CUserAuthoritySetDlg::kCancel);
        });
        // The rights dialog's OK writes straight into the shared global, so the twelve bits are
        // still there after the user dialog was cancelled. The page takes them over only on the
        // user dialog's own OK, which is why its block equals the one planted.
        QCOMPARE(EditedUserRights.alarmRights, uint16_t(0xFFF));
        QCOMPARE(Bytes(page->Block()), Bytes(before));
        Destroy(page);
    }

    // --- Refusals ----------------------------------------------------------------------------

    void aSeventeenthUserIsRefusedBeforeTheDialog() {
        DeviceUserBlock full{};
        // A name alone makes a record count as used; with all sixteen named, the search for a free
        // one finds nothing.
        for (int i = 0; i < 16; ++i) std::snprintf(full.records[i].name, 17, "u%02d", i);
        Store(kRecorder, full);
        CUserManagerPane* page = Loaded();
        QVERIFY(page);
        // A watch that ends with this test: a user dialog that opens is noted and closed.
        bool opened = false;
        QTimer watch;
        watch.setInterval(5);
        connect(&watch, &QTimer::timeout, [&opened] {
            if (CUserAuthoritySetDlg* d = ActiveModalDialog<CUserAuthoritySetDlg>()) {
                opened = true;
                // Closing the dialog ends its modal loop, so an unexpected opening fails the test
                // instead of hanging it.
                d->OnCancel();
            }
        });
        watch.start();
        Command(page, CUserManagerPane::kAdd);
        QVERIFY(AnswersDelivered());  // what the command posted has run: a dialog would have opened by now
        watch.stop();
        QVERIFY(!opened);
        QCOMPARE(g_boxes, std::vector<QString>{Lang(CUserManagerPane::kTextNoFreeRecord)});
        QCOMPARE(Bytes(page->Block()), Bytes(full));
        QCOMPARE(page->Users().GetItemCount(), 16);
        Destroy(page);
    }

    void anEmptyNameIsRefusedAndTheDialogStays_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        // Blanks are trimmed before the check, so they count as no name at all.
        QTest::newRow("blanks") << "   ";
    }
    void anEmptyNameIsRefusedAndTheDialogStays() {
        QFETCH(QString, name);
        const DeviceUserBlock before = UsersIn({0});
        Store(kRecorder, before);
        CUserManagerPane* page = Loaded();
        QVERIFY(page);
        bool stayed = false;
        WithUserDialog(page, CUserManagerPane::kAdd, [&](CUserAuthoritySetDlg& d) {
            FillUser(d, name, "pw", 0);
            Command(&d, CUserAuthoritySetDlg::kOk);
            // Asked right after OK, while the refusal has left the dialog up. The cancel that
            // follows is needed to end it.
            stayed = ActiveModal(d);
            Command(&d, CUserAuthoritySetDlg::kCancel);
        });
        QVERIFY(stayed);
        QCOMPARE(g_boxes, std::vector<QString>{Lang(CUserAuthoritySetDlg::kTextNameEmpty)});
        QCOMPARE(Bytes(page->Block()), Bytes(before));
        QCOMPARE(page->Users().GetItemCount(), 1);
        Destroy(page);
    }

    void differingPasswordsKeepTheDialogOpen() {
        Store(kRecorder, UsersIn({0}));
        CUserManagerPane* page = Loaded();
        QVERIFY(page);
        bool stayed = false;
        WithUserDialog(page, CUserManagerPane::kAdd, [&](CUserAuthoritySetDlg& d) {
            FillUser(d, "guard", "secret", 0);
            // Differs only in the case of the last letter, so a comparison that ignored case would
            // let it through.
            SetText(&d, CUserAuthoritySetDlg::kConfirmEdit, "secreT");
            Command(&d, CUserAuthoritySetDlg::kOk);
            stayed = ActiveModal(d);
            SetText(&d, CUserAuthoritySetDlg::kConfirmEdit, "secret");
            // The same dialog accepts the corrected text, and the new user goes into record 1, the
            // first free one.
            Command(&d, CUserAuthoritySetDlg::kOk);
        });
        QVERIFY(stayed);
        QVERIFY(!g_boxes.empty());
        QCOMPARE(g_boxes.front(), Lang(CUserAuthoritySetDlg::kTextMismatch));
        QCOMPARE(PasswordIn(page->Block().records[1]), QString("secret"));
        Destroy(page);
    }

    // --- Text fields and the type --------------------------------------------------------------

    void namesAndPasswordsAreCutOnWholeCharacters_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("bytes");
        // A field keeps at most 16 bytes and each Chinese character takes two. Nine of them need
        // 18, so eight stay. With a leading "a", eight would need 17 and a cut at 16 would split
        // the last, so seven stay and 15 bytes are used. The mixed name takes 6 + 3 = 9.
        QTest::newRow("16 ASCII") << "abcdefghijklmnop" << "abcdefghijklmnop" << 16;
        QTest::newRow("9 double-byte") << "一二三四五六七八九" << "一二三四五六七八" << 16;
        QTest::newRow("odd start") << "a一二三四五六七八" << "a一二三四五六七" << 15;
        QTest::newRow("mixed fits") << "值班员-01" << "值班员-01" << 9;
    }
    void namesAndPasswordsAreCutOnWholeCharacters() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(int, bytes);
        Store(kRecorder, UsersIn({0}));
        CUserManagerPane* page = Loaded();
        QVERIFY(page);
        WithUserDialog(page, CUserManagerPane::kAdd, [typed](CUserAuthoritySetDlg& d) {
            FillUser(d, typed, typed, 0);
            Command(&d, CUserAuthoritySetDlg::kOk);
        });
        QVERIFY(SavedAsShown(page, kRecorder));
        // Taken from the device and not from the page, so the cut is judged on what was really
        // saved.
        const DeviceUserRecord r = UsersOf(kRecorder).records[1];
        QCOMPARE(int(strnlen(r.name, sizeof r.name)), bytes);
        QCOMPARE(int(strnlen(r.password, sizeof r.password)), bytes);
        QCOMPARE(NameIn(r), kept);
        QCOMPARE(PasswordIn(r), kept);
        QCOMPARE(Rows(page, 1).value(1), kept);
        Destroy(page);
    }

    void aTypeListWithoutSelectionKeepsTheByteRead_data() {
        QTest::addColumn<int>("type");
        QTest::newRow("5") << 5;
        // 0xFF and 0x80 turn negative if the byte is ever handled as signed, and 0xFF would then
        // equal the list's "no selection" value of -1.
        QTest::newRow("0xFF") << 0xFF;
        QTest::newRow("0x80") << 0x80;
    }
    void aTypeListWithoutSelectionKeepsTheByteRead() {
        QFETCH(int, type);
        DeviceUserBlock b = UsersIn({0, 3});
        b.records[3].userType = uint8_t(type);
        Store(kRecorder, b);
        CUserManagerPane* page = Loaded();
        QVERIFY(page);
        SelectRow(page, 1);
        int shown = 0;
        WithUserDialog(page, CUserManagerPane::kEdit, [&shown](CUserAuthoritySetDlg& d) {
            shown = Selection(&d, CUserAuthoritySetDlg::kTypeList);
            Command(&d, CUserAuthoritySetDlg::kOk);
        });
        QCOMPARE(shown, -1);
        // With nothing selected, OK must put back the byte that was read, not -1 or 0.
        QCOMPARE(page->Block().records[3].userType, uint8_t(type));
        // OK marks the record even though nothing was changed in the dialog.
        QCOMPARE(page->Block().changeMask, 1u << 3);
        QCOMPARE(Rows(page, 2)[1], Lang(300877));
        QVERIFY(SavedAsShown(page, kRecorder));
        Destroy(page);
    }

    // --- Rights dialogs ----------------------------------------------------------------------

    void rightsDialogsStoreTheirBoxesAndKeepTheOtherBits_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("word");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<int>("stored");
        // Each row gives the word planted, the clicks, the boxes ticked on opening and the word
        // afterwards. Bits without a box must survive: basic has eight boxes, so select all on
        // 0x0105 gives 0x01FF and clear on 0xFF05 leaves 0xFF00.
        QTest::newRow("basic 0x0105 as shown") << "basic" << 0x0105 << "" << QList<int>{2001, 2003} << 0x0105;
        QTest::newRow("basic select all") << "basic" << 0x0105 << "select all" << QList<int>{2001, 2003} << 0x01FF;
        QTest::newRow("basic clear") << "basic" << 0xFF05 << "clear" << QList<int>{2001, 2003} << 0xFF00;
        QTest::newRow("network as shown") << "network" << 0x00C1 << "" << QList<int>{2001} << 0x00C1;
        // Video has nine boxes, so bits 9 and 15 of 0x8201 are not shown. Select all adds 0x01FF
        // and the word becomes 0x83FF.
        QTest::newRow("video select all") << "video" << 0x8201 << "select all" << QList<int>{2001} << 0x83FF;
        QTest::newRow("alarm clear") << "alarm" << 0xF801 << "clear" << QList<int>{2001, 2012} << 0xF000;
        // The second click unticks the select all box itself, yet all rights and that box must end
        // up ticked.
        QTest::newRow("alarm select all twice") << "alarm" << 0 << "select all twice" << QList<int>{} << 0x0FFF;
        QTest::newRow("smart no mode") << "smart" << 0x8002 << "" << QList<int>{2002} << 0x8002;
        // Smart has just two boxes. Bit 2 is therefore not ticked on opening and is kept, and
        // 0x0004 becomes 0x0007.
        QTest::newRow("smart select all") << "smart" << 0x0004 << "select all" << QList<int>{} << 0x0007;
        QTest::newRow("access clear") << "access" << 0x008F << "clear" << QList<int>{2001, 2002, 2003} << 0x0088;
        QTest::newRow("access cancel") << "access" << 0x0001 << "select all, cancel" << QList<int>{2001} << 0x0001;
    }
    void rightsDialogsStoreTheirBoxesAndKeepTheOtherBits() {
        QFETCH(QString, dialog);
        QFETCH(int, word);
        QFETCH(QString, action);
        QFETCH(QList<int>, ticked);
        QFETCH(int, stored);
        std::unique_ptr<CAuthorityRightsDlg> d = MakeRights(dialog);
        const CAuthorityRightsDlg::Layout& l = d->GetLayout();
        // Planted before the dialog opens, because the boxes are set from the word at that point.
        WordOf(*d) = uint16_t(word);
        QList<int> shown, after;
        bool pairAfter[2] = {};
        const int end = RunRights(*d, [&] {
            shown = TickedRights(*d);
            if (action.startsWith("select all")) ClickIfEnabled(d.get(), l.selectAll);
            if (action == "select all twice") ClickIfEnabled(d.get(), l.selectAll);
            if (action == "clear") ClickIfEnabled(d.get(), l.clear);
            // Read before the command below closes the dialog, while the boxes still exist. In the
            // cancel row all boxes are ticked here although the word must stay as it was.
            after = TickedRights(*d);
            pairAfter[0] = Check(d.get(), l.selectAll)->IsChecked();
            pairAfter[1] = Check(d.get(), l.clear)->IsChecked();
            Command(d.get(), action.endsWith("cancel") ? l.cancel : l.ok);
        });
        QCOMPARE(end, action.endsWith("cancel") ? IDCANCEL : IDOK);
        QCOMPARE(shown, ticked);
        QCOMPARE(int(WordOf(*d)), stored);
        if (action.startsWith("select all")) {
            QCOMPARE(after.size(), l.rights);
            // The two boxes exclude each other: whichever was used last is ticked and the other is
            // not.
            QVERIFY(pairAfter[0] && !pairAfter[1]);
        }
        if (action == "clear") {
            QVERIFY(after.isEmpty());
            QVERIFY(!pairAfter[0] && pairAfter[1]);
        }
    }

    void enterStoresTheWordAsOkDoes() {
        CAuthorityVideoDlg d;
        EditedUserRights.videoRights = 0x0003;
        const int end = RunRights(d, [&] {
            ClickIfEnabled(&d, 2003);
            // In an MFC dialog the Enter key ends in OnOK, so it is called directly. Box 2003 is
            // bit 2, which turns 0x0003 into 0x0007.
            d.OnOK();
        });
        QCOMPARE(end, IDOK);
        QCOMPARE(EditedUserRights.videoRights, uint16_t(0x0007));
    }

    void theSmartDialogsModesEnableTheFieldsOrTheRights() {
        CAuthoritySmartDlg d;
        EditedUserRights.smartRights = 0x0001;
        // Each flag starts at the value its check refuses, so the test also fails if the act never
        // runs.
        bool fieldsAtFirst = true, rightsModeAtFirst = false, fieldsInFieldMode = false, rightsInFieldMode = true;
        const int end = RunRights(d, [&] {
            fieldsAtFirst = ::IsWindowEnabled(Item(&d, CAuthoritySmartDlg::kNameEdit));
            rightsModeAtFirst = Check(&d, CAuthoritySmartDlg::kRightsMode)->IsChecked() &&
                                !Check(&d, CAuthoritySmartDlg::kFieldMode)->IsChecked();
            ClickIfEnabled(&d, CAuthoritySmartDlg::kFieldMode);
            fieldsInFieldMode = ::IsWindowEnabled(Item(&d, CAuthoritySmartDlg::kPasswordEdit));
            // True if either the first right or select all still takes clicks; field mode must
            // grey both.
            rightsInFieldMode = !Disabled(&d, 2001) || !Disabled(&d, d.GetLayout().selectAll);
            ClickIfEnabled(&d, CAuthoritySmartDlg::kRightsMode);
            // This click counts only if going back to rights mode has enabled the boxes again. Bit
            // 1 joins the bit 0 that survived both switches, giving 0x0003.
            ClickIfEnabled(&d, 2002);
            Command(&d, d.GetLayout().ok);
        });
        QCOMPARE(end, IDOK);
        QVERIFY(!fieldsAtFirst);
        QVERIFY(rightsModeAtFirst);
        QVERIFY(fieldsInFieldMode);
        QVERIFY(!rightsInFieldMode);
        QCOMPARE(EditedUserRights.smartRights, uint16_t(0x0003));
    }

    // Which rights dialogs open read-only: only those of the user the dialog opened as "admin".
    void adminsRightsOpenReadOnly_data() {
        QTest::addColumn<int>("addMode");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("readOnly");
        // The name given is trimmed and compared with case, so " admin " locks the rights and
        // "Admin" does not. A name typed in add mode has no effect, because the dialog decides by
        // the name it was opened with.
        QTest::newRow("edit admin") << 0 << " admin " << "" << true;
        QTest::newRow("edit Admin") << 0 << "Admin" << "" << false;
        QTest::newRow("add, typed admin") << 1 << "" << "admin" << false;
    }
    void adminsRightsOpenReadOnly() {
        QFETCH(int, addMode);
        QFETCH(QString, given);
        QFETCH(QString, typed);
        QFETCH(bool, readOnly);
        EditedUserRights.basicRights = 0x0105;
        CUserAuthoritySetDlg dialog;
        dialog.SetAddMode(addMode);
        dialog.SetUser(CString(given.toStdWString().c_str()), L"123456", 0);
        bool typeFixed = false, opened = false, wasReadOnly = false, greyed = false;
        When([&] { return ActiveModal(dialog); }, [&] {
            typeFixed = !::IsWindowEnabled(Item(&dialog, CUserAuthoritySetDlg::kTypeList));
            if (!typed.isEmpty()) SetText(&dialog, CUserAuthoritySetDlg::kNameEdit, typed);
            // Armed inside the outer act, so three modal levels unwind in order: the rights dialog
            // closes first, then the cancel below ends the user dialog, and DoModal returns to the
            // test.
            When([] { return ActiveModalDialog<CAuthorityBasicDlg>() != nullptr; }, [&] {
                CAuthorityBasicDlg* rights = ActiveModalDialog<CAuthorityBasicDlg>();
                opened = true;
                wasReadOnly = rights->IsReadOnly();
                greyed = Disabled(rights, 2001) && Disabled(rights, 2008) && Disabled(rights, 2009) && Disabled(rights, 2010);
                ClickIfEnabled(rights, 2002);
                Command(rights, rights->GetLayout().ok);
            });
            Command(&dialog, CUserAuthoritySetDlg::kBasicRights);
            Command(&dialog, CUserAuthoritySetDlg::kCancel);
        });
        QCOMPARE(dialog.DoModal(), IDCANCEL);
        QVERIFY(opened);
        QCOMPARE(wasReadOnly, readOnly);
        QCOMPARE(greyed, readOnly);
        QCOMPARE(typeFixed, readOnly);
        // Box 2002 is bit 1, so an editable dialog turns 0x0105 into 0x0107, while a read-only one
        // ignores the click. The change shows despite the cancel because the rights dialog's OK
        // has already stored it.
        QCOMPARE(EditedUserRights.basicRights, uint16_t(readOnly ? 0x0105 : 0x0107));
    }

    void aSmartDialogReadOnlyGreysItsModesAndFields() {
        CAuthoritySmartDlg d;
        d.SetReadOnly(1);
        // Bit 15 has no box. Together with the ignored click it shows that OK in a read-only
        // dialog still ends with IDOK and leaves the whole word alone.
        EditedUserRights.smartRights = 0x8001;
        bool greyed = false;
        const int end = RunRights(d, [&] {
            greyed = Disabled(&d, 2001) && Disabled(&d, 2002) && Disabled(&d, CAuthoritySmartDlg::kFieldMode) &&
                     Disabled(&d, CAuthoritySmartDlg::kRightsMode) && Disabled(&d, 2009) && Disabled(&d, 2010) &&
                     !::IsWindowEnabled(Item(&d, CAuthoritySmartDlg::kNameEdit)) &&
                     !::IsWindowEnabled(Item(&d, CAuthoritySmartDlg::kPasswordEdit));
            ClickIfEnabled(&d, 2002);
            Command(&d, d.GetLayout().ok);
        });
        QCOMPARE(end, IDOK);
        QVERIFY(greyed);
        QCOMPARE(EditedUserRights.smartRights, uint16_t(0x8001));
    }
};

// Supplies main with a QApplication, which the dialogs need. The class is declared in this source
// file, so the moc output has to be included after it.
QTEST_MAIN(NorrimUserTest)

#include "NorrimUserTest.moc"
