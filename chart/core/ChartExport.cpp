// Saving what a chart has plotted: its values as CSV, its picture as PNG.
#include "CustomKymoline.h"

#include <kymoline/InOutError.h>

#include <QSaveFile>

namespace Kymoline {

namespace {

[[noreturn]] void CannotSave(const QString &fileName, const QString &reason)
{
    throw EInOutError(QStringLiteral("Cannot save %1: %2").arg(fileName, reason));
}

// RFC 4180: a field with a comma, a quote or a line break goes in quotes,
// its quotes doubled.
QByteArray CsvField(const QString &text)
{
    QByteArray field = text.toUtf8();
    if (!field.contains(',') && !field.contains('"') && !field.contains('\r') && !field.contains('\n'))
        return field;
    return '"' + field.replace("\"", "\"\"") + '"';
}

// Written through a temporary file that takes the name only when all of it
// is there: a failure never leaves half a file.
class TSavedFile {
public:
    explicit TSavedFile(const QString &fileName) : file_(fileName)
    {
        if (!file_.open(QIODevice::WriteOnly))
            CannotSave(fileName, file_.errorString());
    }
    QIODevice &Device() { return file_; }
    void Write(const QByteArray &bytes)
    {
        if (file_.write(bytes) != bytes.size())
            CannotSave(file_.fileName(), file_.errorString());
    }
    void Commit()
    {
        if (!file_.commit())
            CannotSave(file_.fileName(), file_.errorString());
    }

private:
    QSaveFile file_;
};

}  // namespace

void TCustomKymoline::SaveValues(const QString &FileName) const
{
    TSavedFile file(FileName);
    const int channels = history_.ChannelCount();
    QByteArray text;
    for (int channel = 0; channel < channels; ++channel) {
        if (channel > 0)
            text += ',';
        if (const TMenuItem *item = ChannelItem(channel))
            text += CsvField(item->Caption());
    }
    text += "\r\n";
    constexpr qsizetype Chunk = 1 << 20;
    for (int slot = 1; slot <= history_.Length(); ++slot) {
        for (int channel = 0; channel < channels; ++channel) {
            if (channel > 0)
                text += ',';
            text += QByteArray::number(history_.Slot(channel, slot));
        }
        text += "\r\n";
        if (text.size() >= Chunk) {
            file.Write(text);
            text.clear();
        }
    }
    file.Write(text);
    file.Commit();
}

void TCustomKymoline::SavePicture(const QString &FileName) const
{
    const QImage picture = Picture();
    TSavedFile file(FileName);
    if (!picture.save(&file.Device(), "PNG"))
        CannotSave(FileName, file.Device().errorString().isEmpty() ? QStringLiteral("the picture could not be encoded")
                                                                   : file.Device().errorString());
    file.Commit();
}

}  // namespace Kymoline
