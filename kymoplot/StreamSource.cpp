/*
 * Reads a file descriptor from the event loop and hands the bytes to the intake. Start opens the
 * path, if there is one, and sets up the notifier; its activations run ReadSome until the end or
 * an error. An empty path_ marks standard input throughout.
 */
#include "StreamSource.h"

#include "Intake.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Kymoplot {

namespace {

QString Reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

TStreamSource::TStreamSource(TIntakeInput intake, bool endAtEnd) : TSource(intake, endAtEnd), fd_(STDIN_FILENO) {}

TStreamSource::TStreamSource(TIntakeInput intake, bool endAtEnd, const QString &path)
    : TSource(intake, endAtEnd), path_(path)
{
}

TStreamSource::~TStreamSource()
{
    // The notifier goes before the descriptor it watches is closed. Standard input was not opened
    // here and stays open.
    notifier_.reset();
    if (!path_.isEmpty() && fd_ >= 0)
        ::close(fd_);
}

void TStreamSource::Start()
{
    const QString name = path_.isEmpty() ? QStringLiteral("standard input") : path_;
    if (!path_.isEmpty()) {
        // Without O_NONBLOCK, opening a FIFO waits for its writer, and this
        // thread could then never be stopped.
        fd_ = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            ReportFailure(QStringLiteral("cannot open %1: %2").arg(path_, Reason(errno)));
            return;
        }
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TStreamSource::ReadSome);
    Report(TState::Connected, QStringLiteral("reading %1").arg(name));
}

void TStreamSource::ReadSome()
{
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    // One read of at most 1 MiB per activation; if more is waiting, the notifier fires again, and
    // other events get their turn between.
    if (got > 0) {
        intake_.Read(std::string_view(buffer_.data(), std::size_t(got)));
        intake_.Idle();
        return;
    }
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    // Saved first, since the calls that follow may change errno. At the end the descriptor stays
    // readable, so an enabled notifier would fire without pause.
    const int error = errno;
    notifier_->setEnabled(false);
    if (got < 0) {
        intake_.End();
        ReportFailure(QStringLiteral("reading %1 failed: %2")
                          .arg(path_.isEmpty() ? QStringLiteral("standard input") : path_, Reason(error)));
        return;
    }
    Finish();
}

}  // namespace Kymoplot
