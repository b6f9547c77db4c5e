#pragma once

#include "PlotOptions.h"
#include "Source.h"

#include <QThread>
#include <memory>

namespace Kymoplot {

// Runs the source a command line names on a thread of its own, from Start()
// until Stop() or destruction, which wait for it to end.
class TSourceThread : public QObject {
    Q_OBJECT

public:
    TSourceThread(const TPlotOptions &options, TIntake &intake, QObject *parent = nullptr);
    ~TSourceThread() override;

    TSource *Source() const { return source_; }
    void Start();
    void Stop();

private:
    static TSource *Make(const TPlotOptions &options, TIntake &intake);

    TIntake &intake_;
    QThread thread_;
    TSource *source_ = nullptr;  // lives on thread_, deleted by Stop()
};

}  // namespace Kymoplot
