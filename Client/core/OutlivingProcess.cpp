#include "OutlivingProcess.h"

#include <QProcess>

#include <algorithm>
#include <vector>

namespace {

// Never destroyed: at exit a child still running keeps its QProcess, which must not kill it.
std::vector<QProcess*>& Released() {
    static auto* released = new std::vector<QProcess*>;
    return *released;
}

}  // namespace

void ReleaseOutlivingProcess(QProcess* process) {
    if (!process) return;
    process->disconnect();
    if (process->state() == QProcess::NotRunning) {
        delete process;
        return;
    }
    process->setParent(nullptr);
    Released().push_back(process);
    QObject::connect(process, &QProcess::finished, process, [process] {
        auto& released = Released();
        released.erase(std::remove(released.begin(), released.end(), process), released.end());
        process->deleteLater();
    });
}
