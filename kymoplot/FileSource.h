#pragma once

#include "Source.h"

#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <sys/types.h>
#include <vector>

namespace Kymoplot {

// A regular file, read from its start and then followed as lines are
// appended, as "tail -F" does, losing nothing it can see:
// - a file cut short, or written anew in place (same inode, other bytes
//   where the last read ended), is read again from its start, and what of
//   the old one could not be read is counted;
// - a file replaced (renamed away and made again, as log rotation does) is
//   followed once its writer has moved on to the new one, which then holds
//   data; the old one is read to its end first.
// A missing file is waited for; a path that turns out not to be a regular
// file (a FIFO, a serial port appearing later) is handed to the source
// made for it, which reads it without blocking. With endAtEnd the file is
// read to its end once, and not followed.
class TFileSource : public TSource {
    Q_OBJECT

public:
    // notAFile makes the source for a path that is not a regular file.
    using TOtherSource = std::function<std::unique_ptr<TSource>()>;
    TFileSource(TIntakeInput intake, bool endAtEnd, const QString &path, TOtherSource notAFile);
    ~TFileSource() override;

    void Start() override;
    QString Send(const QByteArray &bytes) override;
    void Stop() override;

private:
    static constexpr int PollMs = 20;
    static constexpr std::size_t MostPerPoll = std::size_t(16) << 20;  // then the event loop's turn
    static constexpr std::size_t Witness = 64;  // bytes before the offset that must still be there

    void Poll();
    bool Open();
    void Close();
    // Reads up to MostPerPoll bytes; false at the file's end.
    bool ReadSome();
    // Whether the open file still holds what was read from it; if not, it
    // is read again from its start.
    bool StillTheSame();
    void ReadAgain(const QString &why);
    // Whether the path now names another file that holds data.
    bool ReplacedAndWritten() const;

    QString path_;
    TOtherSource notAFile_;
    std::unique_ptr<TSource> other_;
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    off_t offset_ = 0;
    off_t seenSize_ = 0;  // the file's size when last looked at
    std::array<char, Witness> witness_{};  // the last bytes read, ending at offset_
    QString waitingFor_;  // the last reason reported while waiting
    QTimer timer_;
    std::vector<char> buffer_ = std::vector<char>(std::size_t(1) << 20);
};

}  // namespace Kymoplot
