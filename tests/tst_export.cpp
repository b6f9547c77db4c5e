// Saving what a chart holds: its values as CSV (RFC 4180, UTF-8) and its
// picture as PNG, each written whole or not at all, failing with a reason and
// never raising; and the menu's save commands and their dialogs.
#include "ChartFixture.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Kymoline;

class TestExport : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    static QByteArray Read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList Entries() const
    {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    static QAction *Command(TCustomKymoline *chart, const QString &text)
    {
        for (QAction *action : chart->ChannelMenu()->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    // The save dialog a menu command opened.
    static QFileDialog *OpenDialog(TCustomKymoline *chart, const QString &command)
    {
        chart->setDataCommands(true);
        Command(chart, command)->trigger();
        QFileDialog *shown = nullptr;
        const bool opened = QTest::qWaitFor([&] {
            for (QFileDialog *dialog : chart->findChildren<QFileDialog *>())
                if (dialog->isVisible())
                    shown = dialog;
            return shown != nullptr;
        });
        return opened ? shown : nullptr;
    }

private slots:
    void init() { QDir(dir_.path()).removeRecursively(), QDir().mkpath(dir_.path()); }

    // The first line has a field per channel, with its caption; a caption
    // that holds a comma, a quote or a line break goes in quotes, its quotes
    // doubled; an empty one is "" (a line of one empty field is no line).
    void captionLine_data()
    {
        QTest::addColumn<QStringList>("captions");  // channels 0, 1, ...
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("plain") << QStringList{"Pressure", "Flow"} << QByteArray("Pressure,Flow");
        QTest::newRow("comma") << QStringList{"a,b", "c"} << QByteArray("\"a,b\",c");
        QTest::newRow("quotes") << QStringList{"5\" pipe"} << QByteArray("\"5\"\" pipe\"");
        QTest::newRow("line break") << QStringList{"two\nlines", "x"} << QByteArray("\"two\nlines\",x");
        QTest::newRow("empty caption") << QStringList{"", "one"} << QByteArray("\"\",one");
        QTest::newRow("one channel, no caption") << QStringList{""} << QByteArray("\"\"");
        QTest::newRow("not ASCII") << QStringList{"Temperatur °C", "Größe"}
                                   << QStringLiteral("Temperatur °C,Größe").toUtf8();
    }
    void captionLine()
    {
        QFETCH(QStringList, captions);
        QFETCH(QByteArray, line);
        TChartWindow w;
        for (int i = 0; i < captions.size(); ++i)
            w.Chart->AddPoint(i, 10 * i, captions[i]);
        const QString path = dir_.filePath(QStringLiteral("captions.csv"));
        QVERIFY(w.Chart->SaveValues(path));
        QVERIFY(Read(path).startsWith(line + "\r\n"));
    }

    // Then a line per slot, oldest first, a value per channel; a slot a
    // channel never received is an empty field (not a zero), and a slot no
    // channel received has no line.
    void valueLines_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QList<QList<int>>>("points");  // per channel, in the order sent
        QTest::addColumn<QByteArray>("csv");
        QTest::newRow("unused chart") << 100 << QList<QList<int>>{} << QByteArray("\"\"\r\n");
        QTest::newRow("a real zero") << 100 << QList<QList<int>>{{0}} << QByteArray("c0\r\n0\r\n");
        QTest::newRow("channels of different ages")
            << 5 << QList<QList<int>>{{}, {1, 2, 3, 4, 5, 6}, {9}}
            << QByteArray("\"\",c1,c2\r\n"
                          ",2,\r\n"
                          ",3,\r\n"
                          ",4,\r\n"
                          ",5,\r\n"
                          ",6,9\r\n");
        QTest::newRow("history shorter than the points")
            << 2 << QList<QList<int>>{{1, 2, 3}} << QByteArray("c0\r\n2\r\n3\r\n");
    }
    void valueLines()
    {
        QFETCH(int, length);
        QFETCH(QList<QList<int>>, points);
        QFETCH(QByteArray, csv);
        TChartWindow w;
        w.Chart->setHistoryLength(length);
        for (int channel = 0; channel < points.size(); ++channel) {
            for (const int value : points[channel])
                w.Chart->AddPoint(channel, value, QStringLiteral("c%1").arg(channel));
        }
        const QString path = dir_.filePath(QStringLiteral("values.csv"));
        QVERIFY(w.Chart->SaveValues(path));
        QCOMPARE(Read(path), csv);
    }

    // A slot received before the history grew stays received; the zeros the
    // growth added are not.
    void valuesAfterTheLengthChanges()
    {
        TChartWindow w;
        w.Chart->setHistoryLength(3);
        for (const int v : {1, 2, 3, 4})
            w.Chart->AddPoint(0, v, QStringLiteral("a"));
        w.Chart->setHistoryLength(6);
        w.Chart->AddPoint(0, 5, QStringLiteral("a"));
        const QString path = dir_.filePath(QStringLiteral("grown.csv"));
        QVERIFY(w.Chart->SaveValues(path));
        QCOMPARE(Read(path), QByteArray("a\r\n2\r\n3\r\n4\r\n5\r\n"));
    }

    // What the chart shows, at the screen's device pixel ratio, without the
    // focus frame.
    void picture()
    {
        TChartWindow w;
        w.Fill(0, 50);
        w.Chart->setFocus();
        QTRY_VERIFY(w.Chart->hasFocus());
        const QString path = dir_.filePath(QStringLiteral("chart.png"));
        QVERIFY(w.Chart->SavePicture(path));
        QVERIFY(w.Chart->SaveError().isEmpty());
        const QImage saved(path);
        QCOMPARE(saved.size(), QSize(500, 241));
        w.Window->setFocus();
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), w.ScreenPicture());
    }

    // A file that cannot be written fails with a reason naming it, raises
    // nothing and leaves nothing behind; a folder of that name stays.
    void unwritable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("values");
        QTest::newRow("values, no such folder") << QStringLiteral("missing/values.csv") << true;
        QTest::newRow("picture, no such folder") << QStringLiteral("missing/chart.png") << false;
        QTest::newRow("values, a folder's name") << QStringLiteral("folder") << true;
        QTest::newRow("picture, a folder's name") << QStringLiteral("folder") << false;
    }
    void unwritable()
    {
        QFETCH(QString, name);
        QFETCH(bool, values);
        QDir(dir_.path()).mkdir(QStringLiteral("folder"));
        const QString path = dir_.filePath(name);
        const QStringList before = Entries();
        TChartWindow w;
        w.Chart->AddPoint(0, 5, QStringLiteral("zero"));
        QVERIFY(!(values ? w.Chart->SaveValues(path) : w.Chart->SavePicture(path)));
        const QString prefix = QStringLiteral("Cannot save %1: ").arg(path);
        QVERIFY2(w.Chart->SaveError().startsWith(prefix), qPrintable(w.Chart->SaveError()));
        QVERIFY(w.Chart->SaveError().size() > prefix.size());
        QCOMPARE(Entries(), before);
        QVERIFY(QFileInfo(dir_.filePath(QStringLiteral("folder"))).isDir());
        // The next save that succeeds clears the reason.
        QVERIFY(w.Chart->SaveValues(dir_.filePath(QStringLiteral("fine.csv"))));
        QVERIFY(w.Chart->SaveError().isEmpty());
    }

    // Through the meta-object (a queued call, as a host or a script makes
    // one) a failing save returns false and raises nothing.
    void savesThroughTheMetaObject()
    {
        TChartWindow w;
        const QString path = dir_.filePath(QStringLiteral("missing/values.csv"));
        for (const char *save : {"SaveValues", "SavePicture"}) {
            bool saved = true;
            QVERIFY(QMetaObject::invokeMethod(w.Chart, save, Qt::DirectConnection, Q_RETURN_ARG(bool, saved),
                                              Q_ARG(QString, path)));
            QVERIFY(!saved);
            QVERIFY(QMetaObject::invokeMethod(w.Chart, save, Qt::QueuedConnection, Q_ARG(QString, path)));
        }
        QTest::qWait(20);  // the queued calls ran, and the test is still here
        QVERIFY(!w.Chart->SaveError().isEmpty());
    }

    // A file that exists and is not a regular one (a device) is written
    // straight into, and its error reported; it stays a device.
    void deviceFile()
    {
        struct stat before {};
        if (::stat("/dev/full", &before) != 0 || ::access("/dev/full", W_OK) != 0)
            QSKIP("no writable /dev/full here");
        TChartWindow w;
        w.Fill(0, 5, QStringLiteral("zero"));
        QVERIFY(!w.Chart->SaveValues(QStringLiteral("/dev/full")));
        QVERIFY2(w.Chart->SaveError().contains(QStringLiteral("No space left on device")),
                 qPrintable(w.Chart->SaveError()));
        QVERIFY(!w.Chart->SavePicture(QStringLiteral("/dev/full")));
        struct stat after {};
        QCOMPARE(::stat("/dev/full", &after), 0);
        QVERIFY(S_ISCHR(after.st_mode));
        QCOMPARE(after.st_rdev, before.st_rdev);
        QVERIFY(w.Chart->SaveValues(QStringLiteral("/dev/null")));
        struct stat null {};
        QCOMPARE(::stat("/dev/null", &null), 0);
        QVERIFY(S_ISCHR(null.st_mode));
    }

    // A FIFO takes the values as a reader reads them, and stays a FIFO.
    void fifo()
    {
        const QString path = dir_.filePath(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QByteArray read;
        std::thread reader([&] {
            QFile fifo(path);
            if (fifo.open(QIODevice::ReadOnly))
                read = fifo.readAll();
        });
        TChartWindow w;
        w.Chart->AddPoint(0, 7, QStringLiteral("x"));
        const bool saved = w.Chart->SaveValues(path);
        reader.join();
        QVERIFY2(saved, qPrintable(w.Chart->SaveError()));
        QCOMPARE(read, QByteArray("x\r\n7\r\n"));
        QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
    }

    // A picture that could not be made fails with the reason and writes no
    // file: a colour handler that raises, a chart of no area (and Qt says
    // nothing of painters).
    void pictureThatCannotBeMade()
    {
        TChartWindow w;
        w.Fill(0, 50);
        w.Chart->OnColorQuery = [](TKymoline *, int, TColor) -> TColor { throw ERangeError("no colour today"); };
        const QString path = dir_.filePath(QStringLiteral("chart.png"));
        QVERIFY(!w.Chart->SavePicture(path));
        QVERIFY2(w.Chart->SaveError().contains(QStringLiteral("no colour today")), qPrintable(w.Chart->SaveError()));
        QVERIFY(!QFile::exists(path));

        w.Chart->OnColorQuery = nullptr;
        w.Chart->resize(0, 0);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QVERIFY(!w.Chart->SavePicture(path));
        QVERIFY2(w.Chart->SaveError().contains(QStringLiteral("no area")), qPrintable(w.Chart->SaveError()));
        QVERIFY(!QFile::exists(path));
        QString failure;
        QVERIFY(w.Chart->Picture(&failure).isNull());
        QVERIFY(!failure.isEmpty());
    }

    // The dialogs add the filter's extension to a name typed without one,
    // propose a name from the window's title, and open where the last save
    // went.
    void dialogs()
    {
        TChartWindow w;
        w.Window->setWindowTitle(QStringLiteral("Bench 3: pump"));
        w.Chart->AddPoint(0, 5, QStringLiteral("zero"));
        QFileDialog *dialog = OpenDialog(w.Chart, QStringLiteral("Save values..."));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLineEdit *>()->text(), QStringLiteral("Bench 3_ pump.csv"));
        dialog->setDirectory(dir_.path());
        dialog->selectFile(QStringLiteral("cpu_values"));
        QMetaObject::invokeMethod(dialog, "accept");
        QTRY_VERIFY(QFile::exists(dir_.filePath(QStringLiteral("cpu_values.csv"))));

        dialog = OpenDialog(w.Chart, QStringLiteral("Save picture..."));
        QVERIFY(dialog);
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(dir_.path()).canonicalPath());
        dialog->selectFile(QStringLiteral("pic"));
        QMetaObject::invokeMethod(dialog, "accept");
        QTRY_VERIFY(QFile::exists(dir_.filePath(QStringLiteral("pic.png"))));
    }

    // The chart may go while its save dialog is open (its device went away):
    // nothing crashes, the dialog goes with it, and nothing is written.
    void chartDeletedWhileItsDialogIsOpen_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("values") << QStringLiteral("Save values...");
        QTest::newRow("picture") << QStringLiteral("Save picture...");
    }
    void chartDeletedWhileItsDialogIsOpen()
    {
        QFETCH(QString, command);
        TChartWindow w;
        w.Chart->AddPoint(0, 5, QStringLiteral("zero"));
        QPointer<QFileDialog> dialog = OpenDialog(w.Chart, command);
        QVERIFY(dialog);
        dialog->setDirectory(dir_.path());
        dialog->selectFile(QStringLiteral("late"));
        QTimer::singleShot(0, w.Chart, [&w] { delete w.Chart; });
        QTRY_VERIFY(!dialog);
        QTest::qWait(20);
        QVERIFY(Entries().isEmpty());
    }
};

QTEST_MAIN(TestExport)
#include "tst_export.moc"
