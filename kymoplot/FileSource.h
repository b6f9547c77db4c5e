#pragma once

#include "Source.h"

#include <QTimer>
#include <sys/types.h>
#include <vector>

namespace Kymoplot {

// A regular file, read from its start and then followed as lines are
// appended, as "tail -F" does: a file truncated is read again from its
// start, and so is a file replaced (renamed over, or deleted and made again),
// once the old one is read to its end. A missing file is waited for. With
// endAtEnd the file is read to its end once, and not followed.
class TFileSource : public TSource {
    Q_OBJECT

public:
    TFileSource(TIntake &intake, bool endAtEnd, const QString &path);
    ~TFileSource() override;

    void Start() override;

private:
    static constexpr int PollMs = 20;
    static constexpr std::size_t MostPerPoll = std::size_t(16) << 20;  // then the event loop's turn

    void Poll();
    bool Open();
    void Close();
    // Reads up to MostPerPoll bytes; false at the file's end.
    bool ReadSome();

    QString path_;
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    off_t offset_ = 0;
    QString waitingFor_;  // the last reason reported while waiting
    QTimer timer_;
    std::vector<char> buffer_ = std::vector<char>(std::size_t(1) << 20);
};

}  // namespace Kymoplot
