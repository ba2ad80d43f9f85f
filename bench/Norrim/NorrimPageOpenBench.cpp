// What opening a parameter page costs the processor: every view of the registry is made and
// destroyed, as the dialogs do when the operator picks a page. The baseline, in the same run, opens
// them with no language file (every text empty, nothing read); then with the Chinese file, first
// with no text read yet, as a page opens first in a program's run or after a change of language,
// then with its texts read already. The differences are what the page's texts cost.
//
//   NorrimPageOpenBench [ROUNDS] [LANGUAGE_FILE]
#include "framework/CNorrimApp.h"
#include "framework/ParamMessages.h"
#include "framework/ViewRegistry.h"
#include "framework/zv/CLanguage.h"

#include "platform/mfc/CWnd.h"
#include "platform/mfc/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Figures {
    double totalMs = 0;  // every page once, averaged over the rounds
    double worstMs = 0;  // the costliest page, averaged over the rounds
    int worstId = 0;
};

// Makes and destroys each view once a round; beforeRound runs before each, untimed.
template <class BeforeRound>
Figures OpenEveryPage(HWND host, const std::vector<int>& ids, int rounds, BeforeRound beforeRound) {
    std::vector<double> perPage(ids.size(), 0.0);
    for (int round = 1; round <= rounds; ++round) {
        beforeRound();
        for (size_t i = 0; i < ids.size(); ++i) {
            const double start = CpuMs();
            CViewBaseWnd* view = CreateRegisteredView(host, ids[i]);
            QCoreApplication::sendPostedEvents();
            if (view) {
                view->DestroyWindow();
                delete view;
            }
            QCoreApplication::sendPostedEvents();
            perPage[i] += CpuMs() - start;
        }
    }
    Figures f;
    for (size_t i = 0; i < ids.size(); ++i) {
        const double ms = perPage[i] / rounds;
        f.totalMs += ms;
        if (ms > f.worstMs) {
            f.worstMs = ms;
            f.worstId = ids[i];
        }
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString languageFile =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(TARSEL_BIN_DIR "/langs/rz_chinese");
    QApplication app(argc, argv);
    mfc::SetMessageBoxHookForTesting([](const CString&, const CString&, UINT) { return IDOK; });
    ParamResultNotifier::Create();
    RegisterAllViews();
    CNorrimApp& norrim = GetNorrimApp();
    norrim.m_strDeviceId = L"NVR0064";
    norrim.SetDeviceInfo(0x5A000040);  // a recorder of 64 channels
    auto* host = new CWnd;
    if (!host->CreateEx(0, nullptr, L"", WS_POPUP, 0, 0, 800, 600, 0, nullptr)) return 1;
    const std::vector<int> ids = RegisteredViewIds();

    // First use of fonts, styles and skin pictures costs the same either way and only once.
    const auto nothing = [] {};
    OpenEveryPage(host->m_hWnd, ids, 1, nothing);
    const Figures bare = OpenEveryPage(host->m_hWnd, ids, rounds, nothing);

    // A change of file empties the text cache: a change to the copy and back makes every text unread.
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("rz_copy"));
    CLanguage& language = *CLanguage::Instance();
    if (!QFile::copy(languageFile, copy) || language.SetFile(languageFile.toStdWString()) != 1) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(languageFile));
        return 1;
    }
    const Figures unread = OpenEveryPage(host->m_hWnd, ids, rounds, [&] {
        language.SetFile(copy.toStdWString());
        language.SetFile(languageFile.toStdWString());
    });
    const Figures cached = OpenEveryPage(host->m_hWnd, ids, rounds, nothing);

    std::printf("%zu views, %d rounds, processor time to open every view once (the costliest view)\n", ids.size(),
                rounds);
    const auto row = [&](const char* name, const Figures& f) {
        std::printf("  %-34s %8.1f ms  (%d: %.2f ms)  texts %+7.1f ms, %5.2fx the baseline\n", name, f.totalMs,
                    f.worstId, f.worstMs, f.totalMs - bare.totalMs, f.totalMs / bare.totalMs);
    };
    row("no language file (baseline)", bare);
    row("language file, no text read yet", unread);
    row("language file, texts read", cached);
    std::fflush(stdout);
    std::_Exit(0);  // the library's windows live to the end of the process, as in the program
}
