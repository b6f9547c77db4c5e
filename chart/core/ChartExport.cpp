// Saving what a chart has plotted: its values as CSV, its picture as PNG.
#include "CustomKymoline.h"
#include "ValueText.h"

#include <kymoline/ErrorDisplay.h>

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <cmath>
#include <filesystem>
#include <utility>
#include <memory>

namespace Kymoline {

namespace {

// RFC 4180: a field with a comma, a quote or a line break goes in quotes,
// its quotes doubled. An empty field is written "" so that a line of one
// empty field still reads as one field.
QByteArray CsvField(const QString &text)
{
    QByteArray field = text.toUtf8();
    if (field.isEmpty())
        return "\"\"";
    if (!field.contains(',') && !field.contains('"') && !field.contains('\r') && !field.contains('\n'))
        return field;
    return '"' + field.replace("\"", "\"\"") + '"';
}

// Where a save writes. A regular file (or a new one) is written through a
// temporary file that takes the name only when all of it is there, so a
// failure never leaves half a file. A file that exists and is not a regular
// one (a device, a FIFO) cannot be replaced: it is written straight into,
// and stays what it was.
class TSaveTarget {
public:
    explicit TSaveTarget(const QString &fileName)
    {
        std::error_code error;
        const auto status = std::filesystem::status(fileName.toStdString(), error);
        const bool special = !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
                             !std::filesystem::is_directory(status);
        if (special)
            file_ = std::make_unique<QFile>(fileName);
        else
            file_ = std::make_unique<QSaveFile>(fileName);
    }

    bool Open() { return file_->open(QIODevice::WriteOnly); }
    bool Write(const QByteArray &bytes) { return file_->write(bytes) == bytes.size(); }
    bool Commit()
    {
        if (auto *saveFile = qobject_cast<QSaveFile *>(file_.get()))
            return saveFile->commit();
        auto *plain = static_cast<QFile *>(file_.get());
        const bool flushed = plain->flush();
        plain->close();
        return flushed && plain->error() == QFileDevice::NoError;
    }
    QString ErrorString() const { return file_->errorString(); }

private:
    std::unique_ptr<QFileDevice> file_;
};

// Writes the bytes `parts(part)` makes, a part a call (it returns false with
// the last part), to the file.
template <class Parts> bool SaveParts(TSaveTarget &target, Parts &&parts)
{
    QByteArray part;
    bool more = true;
    while (more) {
        part.clear();
        more = parts(part);
        if (!target.Write(part))
            return false;
    }
    return target.Commit();
}

}  // namespace

bool TCustomKymoline::SaveFailed(const QString &fileName, const QString &reason) const
{
    saveError_ = QStringLiteral("Cannot save %1: %2").arg(fileName, reason);
    return false;
}

// Neither save raises (they are called through Qt too): memory that runs
// out is a failure like any other.
bool TCustomKymoline::SaveValues(const QString &FileName) const
try {
    saveError_.clear();
    TSaveTarget target(FileName);
    if (!target.Open())
        return SaveFailed(FileName, target.ErrorString());
    const bool saved = xAxis_ == TXAxis::Time ? SaveParts(target, TimedCsv()) : SaveParts(target, SlotCsv());
    return saved || SaveFailed(FileName, target.ErrorString());
} catch (...) {
    return SaveFailed(FileName, ExceptionMessage(std::current_exception()));
}

// The captions, a field each, after the first fields.
QByteArray TCustomKymoline::CsvHeader(const char *first) const
{
    QByteArray text = first;
    for (int channel = 0; channel < history_.ChannelCount(); ++channel) {
        if (channel > 0 || !text.isEmpty())
            text += ',';
        const TMenuItem *item = ChannelItem(channel);
        text += CsvField(item ? item->Caption() : QString());
    }
    return text + "\r\n";
}

// A line per slot, oldest first, from the oldest slot any channel received.
std::function<bool(QByteArray &)> TCustomKymoline::SlotCsv() const
{
    const int channels = history_.ChannelCount();
    const int length = history_.Length();
    // The oldest slot any channel received: older lines would hold no value.
    int firstSlot = length + 1;
    for (int channel = 0; channel < channels; ++channel)
        firstSlot = std::min(firstSlot, length + 1 - history_.Received(channel));
    return [this, channels, length, header = true, slot = firstSlot](QByteArray &text) mutable {
        if (std::exchange(header, false))
            text += CsvHeader("");
        for (; slot <= length && text.size() < CsvChunk; ++slot) {
            for (int channel = 0; channel < channels; ++channel) {
                if (channel > 0)
                    text += ',';
                if (history_.SlotReceived(channel, slot)) {
                    char value[ValueTextSize];
                    text.append(value, FormatValue(history_.Slot(channel, slot), value));
                }
            }
            text += "\r\n";
        }
        return slot <= length;
    };
}

// A line per distinct time, oldest first, merged from the channels: each
// channel's value at that time or an empty field. A channel with several
// values at one time gives a line each, in order: nothing is left out.
std::function<bool(QByteArray &)> TCustomKymoline::TimedCsv() const
{
    const int channels = history_.ChannelCount();
    std::vector<long long> next(static_cast<std::size_t>(channels), 0);  // each channel's next value to write
    for (int channel = 0; channel < channels; ++channel)
        next[std::size_t(channel)] = history_.Pushed(channel) - history_.Received(channel);
    return [this, channels, next, header = true](QByteArray &text) mutable {
        if (std::exchange(header, false))
            text += CsvHeader("time");
        char number[ValueTextSize];
        while (text.size() < CsvChunk) {
            double time = HUGE_VAL;
            for (int channel = 0; channel < channels; ++channel)
                if (next[std::size_t(channel)] < history_.Pushed(channel))
                    time = std::min(time, history_.Times(channel).At(next[std::size_t(channel)]));
            if (time == HUGE_VAL)
                return false;
            text.append(number, FormatValue(time, number));
            for (int channel = 0; channel < channels; ++channel) {
                text += ',';
                long long &index = next[std::size_t(channel)];
                if (index < history_.Pushed(channel) && history_.Times(channel).At(index) == time)
                    text.append(number, FormatValue(history_.At(channel, index++), number));
            }
            text += "\r\n";
        }
        return true;
    };
}

bool TCustomKymoline::SavePicture(const QString &FileName) const
try {
    saveError_.clear();
    QString failure;
    const QImage picture = Picture(&failure);
    if (picture.isNull())
        return SaveFailed(FileName, QStringLiteral("the picture could not be made: %1").arg(failure));
    // Encoded first: a file is opened only for a picture that is all there.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return SaveFailed(FileName, QStringLiteral("the picture could not be encoded as PNG"));
    TSaveTarget target(FileName);
    if (!target.Open())
        return SaveFailed(FileName, target.ErrorString());
    const bool saved = SaveParts(target, [&](QByteArray &part) {
        part = png;
        return false;
    });
    return saved || SaveFailed(FileName, target.ErrorString());
} catch (...) {
    return SaveFailed(FileName, ExceptionMessage(std::current_exception()));
}

}  // namespace Kymoline
