#include "FileSource.h"

#include "Intake.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kymoplot {

TFileSource::TFileSource(TIntake &intake, bool endAtEnd, const QString &path)
    : TSource(intake, endAtEnd), path_(path), timer_(this)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TFileSource::Poll);
}

TFileSource::~TFileSource()
{
    Close();
}

void TFileSource::Start()
{
    Poll();
}

bool TFileSource::Open()
{
    fd_ = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd_ < 0 || fstat(fd_, &info) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        Close();
        if (endAtEnd_) {
            intake_.End();
            Report(TState::Failed, QStringLiteral("cannot open %1: %2").arg(path_, reason));
            return false;
        }
        if (reason != waitingFor_)
            Report(TState::Waiting, QStringLiteral("waiting for %1: %2").arg(path_, reason));
        waitingFor_ = reason;
        return false;
    }
    device_ = info.st_dev;
    inode_ = info.st_ino;
    offset_ = 0;
    waitingFor_.clear();
    Report(TState::Connected, endAtEnd_ ? QStringLiteral("reading %1").arg(path_)
                                        : QStringLiteral("following %1").arg(path_));
    return true;
}

void TFileSource::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool TFileSource::ReadSome()
{
    std::size_t total = 0;
    while (total < MostPerPoll) {
        const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        offset_ += got;
        total += std::size_t(got);
        intake_.Read(std::string_view(buffer_.data(), std::size_t(got)));
    }
    return true;
}

void TFileSource::Poll()
{
    if (fd_ < 0 && !Open()) {
        if (!endAtEnd_)
            timer_.start(PollMs * 5);
        return;
    }
    if (ReadSome()) {
        timer_.start(0);  // more to read, after whatever else waits
        return;
    }
    intake_.Idle();
    if (endAtEnd_) {
        Close();
        Finish();
        return;
    }
    // At the end for now: has the file been cut short, or replaced?
    struct stat open {}, named {};
    if (fstat(fd_, &open) == 0 && open.st_size < offset_) {
        intake_.Restart();
        ::lseek(fd_, 0, SEEK_SET);
        offset_ = 0;
        Report(TState::Connected, QStringLiteral("following %1 (truncated: read again from its start)").arg(path_));
        timer_.start(0);
        return;
    }
    if (::stat(QFile::encodeName(path_).constData(), &named) == 0 &&
        (named.st_dev != device_ || named.st_ino != inode_)) {
        intake_.Restart();
        Close();
        timer_.start(0);  // the new file, from its start
        return;
    }
    timer_.start(PollMs);
}

}  // namespace Kymoplot
