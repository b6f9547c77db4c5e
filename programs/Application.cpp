#include "Application.h"

#include <QFileInfo>
#include <QFont>
#include <QMessageBox>

using namespace Kymoline;

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    title_ = DefaultTitle(applicationFilePath());
    SetErrorDisplay([this](const QString &message) { ShowException(message); });
    // The windows ask for the Windows dialog font, which Linux lacks. Liberation
    // Sans keeps Arial's narrow widths, so texts laid out for it still fit;
    // DejaVu Sans is the last resort.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

TApplication::~TApplication()
{
    SetErrorDisplay(nullptr);
}

QString TApplication::DefaultTitle(const QString &programFile)
{
    const QString name = QFileInfo(programFile).completeBaseName();
    return name.left(1) + name.mid(1).toLower();
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
    }
    return false;
}

void TApplication::ShowException(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, title_, message, QMessageBox::Ok);
    box.exec();
}
