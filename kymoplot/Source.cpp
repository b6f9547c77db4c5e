/*
 * Carries a source's bytes to the intake and its state to the status, if one is set.
 */
#include "Source.h"

#include "Intake.h"
#include "SourceStatus.h"

namespace Kymoplot {

QString TSource::Send(const QByteArray &)
{
    return QStringLiteral("this source takes no text");
}

void TSource::ReadAll(QIODevice &device)
{
    const QByteArray bytes = device.readAll();
    // The view points into bytes, which must outlive the call.
    intake_.Read(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    intake_.Idle();
}

void TSource::Report(TState state, const QString &text)
{
    if (status_)
        status_->Report(state, text);
}

void TSource::Finish()
{
    // Ended before the status says so, as another thread may act on that at once.
    intake_.End();
    Report(TState::Ended, QStringLiteral("end of input"));
    if (status_)
        status_->End();
}

void TSource::ReportFailure(const QString &text)
{
    Report(TState::Failed, text);
    if (endAtEnd_ && status_)
        status_->End();
}

}  // namespace Kymoplot
