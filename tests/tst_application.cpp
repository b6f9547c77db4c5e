// An exception that escapes an event handler is shown in a message box with
// its message, and the event loop carries on with the next event.
#include "Application.h"
#include <kymoline/RangeError.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Kymoline;

namespace {

// An object whose own event handling raises on its first event.
class TFaultyObject : public QObject {
public:
    int Events = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        if (++Events == 1)
            throw ERangeError(QStringLiteral("Point value out of range (101)"));
        return true;
    }
};

QString defaultTitle;  // the application object's title before any test set it

}  // namespace

class TestApplication : public QObject {
    Q_OBJECT

    QString shownText_, shownTitle_;
    QTimer closer_;

private slots:
    void init()
    {
        static_cast<TApplication *>(qApp)->setTitle(QStringLiteral("TS"));
        shownText_.clear();
        shownTitle_.clear();
        // Reads and closes the message box once it shows.
        connect(&closer_, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shownText_ = box->text();
                shownTitle_ = box->windowTitle();
                box->accept();
            }
        });
        closer_.start(10);
    }
    void cleanup()
    {
        closer_.stop();
        closer_.disconnect();
    }

    void titleComesFromTheProgramFile() { QCOMPARE(defaultTitle, QStringLiteral("tst_application")); }

    // The first letter stays as it is; every later one is lowered.
    void titleFromProgramFile_data()
    {
        QTest::addColumn<QString>("programFile");
        QTest::addColumn<QString>("title");
        QTest::newRow("mixed case") << QStringLiteral("/opt/demo/KLDemo") << QStringLiteral("Kldemo");
        QTest::newRow("lower case") << QStringLiteral("/usr/bin/stickbreak") << QStringLiteral("stickbreak");
        QTest::newRow("extension dropped") << QStringLiteral("C:/Apps/Stickbreak.exe") << QStringLiteral("Stickbreak");
        QTest::newRow("only the last extension") << QStringLiteral("/x/My.Tool.bin") << QStringLiteral("My.tool");
    }
    void titleFromProgramFile()
    {
        QFETCH(QString, programFile);
        QFETCH(QString, title);
        QCOMPARE(TApplication::DefaultTitle(programFile), title);
    }

    void errorInASignalHandlerIsShownAndTheLoopGoesOn()
    {
        QPushButton button;
        int clicks = 0;
        QObject::connect(&button, &QPushButton::clicked, Guarded([&] {
            if (++clicks == 1)
                throw ERangeError(QStringLiteral("Channel index out of range (7)"));
        }));
        QMetaObject::invokeMethod(&button, &QPushButton::click, Qt::QueuedConnection);
        QMetaObject::invokeMethod(&button, &QPushButton::click, Qt::QueuedConnection);
        QTRY_COMPARE(clicks, 2);
        QCOMPARE(shownText_, QStringLiteral("Channel index out of range (7)"));
        QCOMPARE(shownTitle_, QStringLiteral("TS"));
    }

    void errorInAnEventHandlerIsShownAndTheLoopGoesOn()
    {
        TFaultyObject object;
        QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
        QTRY_COMPARE(object.Events, 2);
        QCOMPARE(shownText_, QStringLiteral("Point value out of range (101)"));
    }
};

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    defaultTitle = app.Title();
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_application.moc"
