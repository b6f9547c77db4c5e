#include "Source.h"

#include "Intake.h"

namespace Kymoplot {

void TSource::Finish()
{
    intake_.End();
    Report(TState::Ended, QStringLiteral("end of input"));
    emit ended();
}

}  // namespace Kymoplot
