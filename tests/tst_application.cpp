// An exception that escapes an event handler is shown in a message box with
// its message, and the event loop carries on with the next event.
#include "Application.h"
#include "RangeError.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TestApplication : public QObject {
    Q_OBJECT

private slots:
    void titleComesFromTheProgramFile()
    {
        auto *app = static_cast<TApplication *>(qApp);
        QCOMPARE(app->Title(), QStringLiteral("Tst_application"));
    }

    void escapedErrorIsShownAndTheLoopGoesOn()
    {
        auto *app = static_cast<TApplication *>(qApp);
        app->setTitle(QStringLiteral("TS"));
        QPushButton button;
        int clicks = 0;
        connect(&button, &QPushButton::clicked, [&] {
            if (++clicks == 1)
                throw ERangeError(QStringLiteral("Channel index out of range (7)"));
        });

        QString shownText, shownTitle;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shownText = box->text();
                shownTitle = box->windowTitle();
                box->accept();
            }
        });
        closer.start(10);

        QMetaObject::invokeMethod(&button, &QPushButton::click, Qt::QueuedConnection);
        QMetaObject::invokeMethod(&button, &QPushButton::click, Qt::QueuedConnection);
        QTRY_COMPARE(clicks, 2);
        QCOMPARE(shownText, QStringLiteral("Channel index out of range (7)"));
        QCOMPARE(shownTitle, QStringLiteral("TS"));
    }
};

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_application.moc"
