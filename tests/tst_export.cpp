// Saving what a chart holds: its values as CSV (RFC 4180, UTF-8) and its
// picture as PNG, each written whole or not at all.
#include "ChartFixture.h"

#include <kymoline/InOutError.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Kymoline;

class TestExport : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    static QByteArray Read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    // The first line names the channels; a caption that holds a comma, a
    // quote or a line break goes in quotes, its quotes doubled.
    void captionLine_data()
    {
        QTest::addColumn<QStringList>("captions");  // channels 0, 1, ...
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("plain") << QStringList{"Pressure", "Flow"} << QByteArray("Pressure,Flow");
        QTest::newRow("comma") << QStringList{"a,b", "c"} << QByteArray("\"a,b\",c");
        QTest::newRow("quotes") << QStringList{"5\" pipe"} << QByteArray("\"5\"\" pipe\"");
        QTest::newRow("line break") << QStringList{"two\nlines", "x"} << QByteArray("\"two\nlines\",x");
        QTest::newRow("empty caption") << QStringList{"", "one"} << QByteArray(",one");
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
        w.Chart->SaveValues(path);
        const QByteArray csv = Read(path);
        QVERIFY(csv.startsWith(line + "\r\n"));
    }

    // Then a line per slot, oldest first, a value per channel: a channel
    // never named has an empty caption, a fresh channel its zeros.
    void valueLines()
    {
        TChartWindow w;
        w.Chart->setHistoryLength(5);
        w.Chart->AddPoint(1, 7, QStringLiteral("one"));  // channel 0 never gets a point
        for (int v = 1; v <= 6; ++v)
            w.Chart->AddPoint(1, v, QStringLiteral("one"));
        w.Chart->AddPoint(2, 9, QStringLiteral("two"));
        const QString path = dir_.filePath(QStringLiteral("values.csv"));
        w.Chart->SaveValues(path);
        QCOMPARE(Read(path), QByteArray(",one,two\r\n"
                                        "0,2,0\r\n"
                                        "0,3,0\r\n"
                                        "0,4,0\r\n"
                                        "0,5,0\r\n"
                                        "0,6,9\r\n"));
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
        w.Chart->SavePicture(path);
        const QImage saved(path);
        QCOMPARE(saved.size(), QSize(500, 241));
        w.Window->setFocus();
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), w.ScreenPicture());
    }

    // A file that cannot be written raises EInOutError naming it and the
    // reason, and leaves nothing behind; a file that was there stays whole.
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
        const QStringList before = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        TChartWindow w;
        w.Chart->AddPoint(0, 5, QStringLiteral("zero"));
        try {
            if (values)
                w.Chart->SaveValues(path);
            else
                w.Chart->SavePicture(path);
            QFAIL("no error raised");
        } catch (const EInOutError &e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("Cannot save %1: ").arg(path)), qPrintable(e.Message()));
            QVERIFY(e.Message().size() > QStringLiteral("Cannot save %1: ").arg(path).size());
        }
        QCOMPARE(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        QVERIFY(QFileInfo(dir_.filePath(QStringLiteral("folder"))).isDir());
    }
};

QTEST_MAIN(TestExport)
#include "tst_export.moc"
