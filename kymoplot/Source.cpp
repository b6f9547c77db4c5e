#include "Source.h"

#include "Intake.h"
#include "SourceStatus.h"

namespace Kymoplot {

void TSource::Report(TState state, const QString &text)
{
    if (status_)
        status_->Report(state, text);
}

void TSource::Finish()
{
    intake_.End();
    Report(TState::Ended, QStringLiteral("end of input"));
    if (status_)
        status_->End();
}

}  // namespace Kymoplot
