// A bitmap's canvas draws into the bitmap's current picture, and never into a
// copy of the picture handed out before.
#include "Bitmap.h"

#include <QGuiApplication>
#include <QTest>

class TestCanvas : public QObject {
    Q_OBJECT

private slots:
    // A resize replaces the picture; a line drawn next, with no fill before
    // it, must land in the new one (the old one's memory is gone).
    void lineAfterResizeLandsInTheNewPicture()
    {
        TBitmap bitmap;
        bitmap.SetSize(10, 10);
        bitmap.Canvas().Brush.Color = clBlack;
        bitmap.Canvas().FillRect(QRect(0, 0, 10, 10));
        bitmap.SetSize(40, 30);
        bitmap.Canvas().Pen = {clRed, 1};
        bitmap.Canvas().MoveTo(5, 20);
        bitmap.Canvas().LineTo(35, 20);
        QCOMPARE(bitmap.Image().size(), QSize(40, 30));
        QCOMPARE(bitmap.Image().pixel(5, 20), ColorToRgb(clRed) | 0xFF000000u);
        QCOMPARE(bitmap.Image().pixel(34, 20), ColorToRgb(clRed) | 0xFF000000u);
    }

    void drawingLeavesAHandedOutCopyAlone_data()
    {
        QTest::addColumn<bool>("wholeFill");
        QTest::newRow("line") << false;
        QTest::newRow("fill of the whole picture") << true;
    }
    void drawingLeavesAHandedOutCopyAlone()
    {
        QFETCH(bool, wholeFill);
        TBitmap bitmap;
        bitmap.SetSize(20, 20);
        TCanvas &canvas = bitmap.Canvas();
        canvas.Brush.Color = clBlack;
        canvas.FillRect(QRect(0, 0, 20, 20));
        const QImage copy = bitmap.Image();  // shares the pixels until one side writes

        canvas.Pen = {clLime, 1};
        canvas.Brush.Color = clLime;
        if (wholeFill)
            canvas.FillRect(QRect(0, 0, 20, 20));
        canvas.MoveTo(0, 5);
        canvas.LineTo(20, 5);
        QCOMPARE(copy.pixel(3, 5), ColorToRgb(clBlack) | 0xFF000000u);
        QCOMPARE(bitmap.Image().pixel(3, 5), ColorToRgb(clLime) | 0xFF000000u);
    }
};

QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
