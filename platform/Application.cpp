#include "Application.h"

#include <QFileInfo>
#include <QFont>
#include <QMessageBox>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    const QString name = QFileInfo(applicationFilePath()).completeBaseName().toLower();
    title_ = name.left(1).toUpper() + name.mid(1);
    // The windows ask for the Windows dialog font, which Linux lacks. Liberation
    // Sans keeps Arial's narrow widths, so texts laid out for it still fit;
    // DejaVu Sans is the last resort.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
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

void TApplication::ShowCurrentException()
{
    QString message = QStringLiteral("Unknown error");
    try {
        throw;
    } catch (const std::exception &error) {
        message = QString::fromUtf8(error.what());
    } catch (...) {
    }
    if (auto *app = qobject_cast<TApplication *>(QCoreApplication::instance())) {
        app->ShowException(message);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), message, QMessageBox::Ok);
    box.exec();
}

void TApplication::ShowException(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, title_, message, QMessageBox::Ok);
    box.exec();
}
