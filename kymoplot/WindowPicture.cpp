/*
 * Turns a widget into a captioned picture, proposes a name for it and writes it to disk. The steps
 * share no state: Compose gives an image that Save can take, and FileName builds on ShortName.
 * Compose grabs a widget, so it belongs on the GUI thread.
 */
#include "WindowPicture.h"

#include <QBuffer>
#include <QPainter>
#include <QSaveFile>
#include <QWidget>

namespace Kymoplot {

QString TWindowPicture::ShortName(const QString &source)
{
    QString name = source;
    const qsizetype scheme = name.indexOf(QLatin1String("://"));
    if (scheme >= 0)
        name = name.mid(scheme + 3);  // an address: its host and what follows
    else if (name.isEmpty() || name == QLatin1String("-"))
        return QStringLiteral("stdin");
    else
        name = name.section(QLatin1Char('/'), -1);  // a path: its last part
    // A run of other characters becomes one hyphen, then hyphens at the ends and leading dots are
    // trimmed, so the name is not that of a hidden file: "broker/lab/#" gives "broker-lab-", then
    // "broker-lab"; ".log" gives "log".
    QString safe;
    for (const QChar c : name) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') ||
                           c == QLatin1Char('.');
        if (plain)
            safe += c;
        else if (!safe.endsWith(QLatin1Char('-')))
            safe += QLatin1Char('-');
    }
    while (safe.startsWith(QLatin1Char('.')) || safe.startsWith(QLatin1Char('-')))
        safe.remove(0, 1);
    while (safe.endsWith(QLatin1Char('-')))
        safe.chop(1);
    // Nothing is left of a path that ends in a slash, for one.
    return safe.isEmpty() ? QStringLiteral("kymoplot") : safe.left(64);
}

QString TWindowPicture::FileName(const QString &source, const QDateTime &when)
{
    // Hyphens stand in for the colons of the time, which some file systems refuse.
    return ShortName(source) + QLatin1Char('-') + when.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss")) +
           QStringLiteral(".png");
}

QImage TWindowPicture::Compose(QWidget *shown, const QString &caption)
{
    const QImage part = shown->grab().toImage();
    const QFontMetrics metrics = shown->fontMetrics();
    const int margin = 4;
    const qreal scale = part.devicePixelRatio();
    // In device pixels, as the image sizes are: a font height of 16 at scale 2 gives (16 + 8) * 2
    // = 48.
    const int captionHeight = int((metrics.height() + 2 * margin) * scale);
    QImage picture(part.width(), part.height() + captionHeight, QImage::Format_RGB32);
    picture.setDevicePixelRatio(scale);
    picture.fill(shown->palette().color(QPalette::Window));
    QPainter painter(&picture);
    painter.drawImage(QPointF(0, 0), part);
    painter.setFont(shown->font());
    painter.setPen(shown->palette().color(QPalette::WindowText));
    const qreal width = part.width() / scale;
    // The painter works in logical units because of the ratio set on picture: a part of 1600 by
    // 1200 at scale 2 puts the line at y = 604, 792 wide.
    const QRectF line(margin, part.height() / scale + margin, width - 2 * margin, metrics.height());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(caption, Qt::ElideMiddle, int(line.width())));
    return picture;
}

bool TWindowPicture::Save(const QImage &picture, const QString &file, QString &error)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Encoded in memory first, so a failure here leaves the file untouched.
    if (picture.isNull() || !picture.save(&buffer, "PNG")) {
        error = QStringLiteral("cannot save %1: the picture could not be encoded as PNG").arg(file);
        return false;
    }
    QSaveFile out(file);
    // QSaveFile writes to a temporary file and puts it in place at commit, so an older file
    // survives a failed write.
    if (!out.open(QIODevice::WriteOnly) || out.write(png) != png.size() || !out.commit()) {
        error = QStringLiteral("cannot save %1: %2").arg(file, out.errorString());
        return false;
    }
    return true;
}

}  // namespace Kymoplot
