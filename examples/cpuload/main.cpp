// cpuload: each core's load, once a second, on a strip chart.
#include "CpuMonitor.h"

#include <kymoline/ErrorDisplay.h>

#include <QApplication>
#include <QMessageBox>

using namespace Kymoline;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TCpuMonitor monitor;
    // Errors the chart meets on the program's behalf (a file that cannot be
    // written) are shown to the user.
    SetErrorDisplay([&monitor](const QString &message) {
        QMessageBox::critical(&monitor, QStringLiteral("CPU load"), message);
    });
    monitor.show();
    const int result = app.exec();
    SetErrorDisplay(nullptr);
    return result;
}
