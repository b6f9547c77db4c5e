#pragma once

#include "Source.h"

#include <QFile>
#include <QSocketNotifier>
#include <memory>
#include <vector>

namespace Kymoplot {

// A stream read as it comes, to its end: standard input, a FIFO (which ends
// when its writer closes it), a character device that is not a terminal.
class TStreamSource : public TSource {
    Q_OBJECT

public:
    // Standard input.
    TStreamSource(TIntakeInput intake, bool endAtEnd);
    // A path, opened when the source starts.
    TStreamSource(TIntakeInput intake, bool endAtEnd, const QString &path);
    ~TStreamSource() override;

    void Start() override;

private:
    void ReadSome();

    QString path_;  // empty: standard input
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<char> buffer_ = std::vector<char>(std::size_t(1) << 20);
};

}  // namespace Kymoplot
