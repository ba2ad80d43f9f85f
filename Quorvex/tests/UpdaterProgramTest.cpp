#include <QtTest>
class UpdaterProgramTest : public QObject { Q_OBJECT };
QTEST_MAIN(UpdaterProgramTest)
#include "UpdaterProgramTest.moc"
