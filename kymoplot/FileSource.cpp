#include "FileSource.h"

#include "Intake.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kymoplot {

TFileSource::TFileSource(TIntakeInput intake, bool endAtEnd, const QString &path, TOtherSource notAFile)
    : TSource(intake, endAtEnd), path_(path), notAFile_(std::move(notAFile)), timer_(this)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TFileSource::Poll);
}

TFileSource::~TFileSource()
{
    Close();
}

QString TFileSource::Send(const QByteArray &bytes)
{
    if (other_)
        return other_->Send(bytes);
    return fd_ >= 0 ? QStringLiteral("a file takes no text") : QStringLiteral("%1 is not open").arg(path_);
}

void TFileSource::Start()
{
    Poll();
}

void TFileSource::Stop()
{
    timer_.stop();
    if (other_)
        other_->Stop();
}

bool TFileSource::Open()
{
    // Without O_NONBLOCK, opening a FIFO waits for its writer, and this
    // thread could then not be stopped.
    fd_ = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (fd_ < 0 || fstat(fd_, &info) != 0) {
        const int error = errno;
        const QString reason = QString::fromLocal8Bit(std::strerror(error));
        Close();
        if (endAtEnd_) {
            intake_.End();
            ReportFailure(QStringLiteral("cannot open %1: %2").arg(path_, reason));
            return false;
        }
        if (reason != waitingFor_)
            Report(TState::Waiting, error == ENOENT ? QStringLiteral("waiting for %1 to appear").arg(path_)
                                                    : QStringLiteral("waiting for %1: %2").arg(path_, reason));
        waitingFor_ = reason;
        return false;
    }
    // A folder made where the file was awaited: nothing to read there.
    if (S_ISDIR(info.st_mode)) {
        Close();
        const QString reason = QStringLiteral("a folder");
        if (reason != waitingFor_)
            ReportFailure(QStringLiteral("%1 is a folder, not a file, FIFO or serial port").arg(path_));
        waitingFor_ = reason;
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        Close();
        other_ = notAFile_();
        other_->SetStatus(Status());
        other_->Start();
        return false;
    }
    device_ = info.st_dev;
    inode_ = info.st_ino;
    offset_ = 0;
    seenSize_ = info.st_size;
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

bool TFileSource::StillTheSame()
{
    struct stat info {};
    if (fstat(fd_, &info) != 0)
        return true;
    if (info.st_size < offset_) {
        ReadAgain(QStringLiteral("truncated"));
        return false;
    }
    const std::size_t length = std::size_t(std::min<off_t>(offset_, off_t(Witness)));
    std::array<char, Witness> now{};
    if (length > 0 && ::pread(fd_, now.data(), length, offset_ - off_t(length)) == ssize_t(length) &&
        std::memcmp(now.data(), witness_.data() + Witness - length, length) != 0) {
        ReadAgain(QStringLiteral("written anew"));
        return false;
    }
    seenSize_ = std::max(seenSize_, info.st_size);
    return true;
}

// The file was cut and written again in place: what it held beyond the
// last read is gone, and the line under way with it.
void TFileSource::ReadAgain(const QString &why)
{
    const off_t lost = seenSize_ - offset_;
    intake_.Restart(false);
    ::lseek(fd_, 0, SEEK_SET);
    offset_ = 0;
    seenSize_ = 0;
    QString text = QStringLiteral("following %1 (%2: read again from its start").arg(path_, why);
    if (lost > 0)
        text += QStringLiteral("; %1 bytes of it could not be read before").arg(lost);
    Report(TState::Connected, text + QLatin1Char(')'));
}

bool TFileSource::ReadSome()
{
    std::size_t total = 0;
    while (total < MostPerPoll) {
        if (!StillTheSame())
            continue;
        const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        // The bytes that must still be there at the next read.
        const std::size_t n = std::size_t(got);
        if (n >= Witness) {
            std::memcpy(witness_.data(), buffer_.data() + n - Witness, Witness);
        } else {
            std::memmove(witness_.data(), witness_.data() + n, Witness - n);
            std::memcpy(witness_.data() + Witness - n, buffer_.data(), n);
        }
        offset_ += got;
        seenSize_ = std::max(seenSize_, offset_);
        total += n;
        intake_.Read(std::string_view(buffer_.data(), n));
    }
    return true;
}

bool TFileSource::ReplacedAndWritten() const
{
    struct stat named {};
    return ::stat(QFile::encodeName(path_).constData(), &named) == 0 &&
           (named.st_dev != device_ || named.st_ino != inode_) && (named.st_size > 0 || !S_ISREG(named.st_mode));
}

void TFileSource::Poll()
{
    if (fd_ < 0 && !Open()) {
        if (!endAtEnd_ && !other_)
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
    // Replaced: the old file is followed until its writer has moved on to
    // the new one. Once the new one holds data, what the writer wrote to
    // the old one is all there: it is read to its end, then left.
    if (ReplacedAndWritten()) {
        while (ReadSome()) {
        }
        intake_.Restart(true);
        Close();
        Report(TState::Connected, QStringLiteral("following %1 (replaced: the old file read to its end)").arg(path_));
        timer_.start(0);  // the new file, from its start
        return;
    }
    timer_.start(PollMs);
}

}  // namespace Kymoplot
