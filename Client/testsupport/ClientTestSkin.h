#pragma once
#include <QString>

// Widget tests of the program see what its users see: linked into a test, this applies the
// program's font and its skin.qss when the test's first widget is created, as the program does at
// start-up. Every widget test of the program links it unless it is declared NO_SKIN. The
// environment variable TARSEL_TEST_SKIN names another style sheet, or "none".
namespace ClientTestSkin {

// The style sheet the tests load: the program's own.
QString SkinFile();

} // namespace ClientTestSkin
