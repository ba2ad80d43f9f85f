#include <QtTest>
class UpdaterDialogTest : public QObject { Q_OBJECT };
QTEST_MAIN(UpdaterDialogTest)
#include "UpdaterDialogTest.moc"
