#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

class QWidget;

namespace Kymoplot {

// The picture Ctrl+S saves: what the window shows of the plot (the chart,
// its axes and legend) over a caption line that names the source and the
// time, for a report; and the file name it proposes, from the source's
// short name and the date ("ttyUSB0-2026-12-17T10-31-07.png").
class TWindowPicture {
public:
    // The last part of a path or address, in characters any file system
    // takes: "/dev/ttyUSB0" gives "ttyUSB0", "tcp://bench:5000" "bench-5000",
    // "mqtt://broker/lab/#" "broker-lab", standard input "stdin".
    static QString ShortName(const QString &source);
    static QString FileName(const QString &source, const QDateTime &when);
    static QImage Compose(QWidget *shown, const QString &caption);
    // Writes picture to file as PNG, whole or not at all; false with why.
    static bool Save(const QImage &picture, const QString &file, QString &error);
};

}  // namespace Kymoplot
