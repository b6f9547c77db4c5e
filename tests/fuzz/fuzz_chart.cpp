// Drives a chart of one edition (the one linked) from arbitrary bytes: points
// with any index, value and caption; writes of every property with any value;
// resizes from 0 x 0 to 4000 x 4000; channel toggles; hint queries; paints;
// destruction and re-creation. After every step the model must still hold
// together, a rejected call must have changed nothing, and nothing but
// ERangeError may ever escape.
#include <uKymoline.h>

#include <QApplication>
#include <QMouseEvent>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

class TBytes {
public:
    TBytes(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return size_ == 0; }
    template <class T> T Take()
    {
        T value{};
        const std::size_t n = std::min(sizeof(T), size_);
        std::memcpy(&value, data_, n);
        data_ += n;
        size_ -= n;
        return value;
    }
    QString Caption()
    {
        const std::size_t n = std::min<std::size_t>(Take<std::uint8_t>() % 9, size_);
        const QString caption = QString::fromLatin1(reinterpret_cast<const char *>(data_), qsizetype(n));
        data_ += n;
        size_ -= n;
        return caption;
    }

private:
    const std::uint8_t *data_;
    std::size_t size_;
};

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void Require(bool condition, const char *what)
{
    if (!condition)
        Fail(what);
}

struct TSnapshot {
    TChannelHistory History;
    QStringList Captions;
    QList<bool> Checks;

    explicit TSnapshot(const TKymoline &chart) : History(chart.History())
    {
        for (int i = 0; i < chart.ChannelMenu()->Count(); ++i) {
            Captions << chart.ChannelMenu()->Item(i)->Caption();
            Checks << chart.ChannelMenu()->Item(i)->isChecked();
        }
    }
    bool operator==(const TSnapshot &other) const
    {
        if (History.ChannelCount() != other.History.ChannelCount() || Captions != other.Captions ||
            Checks != other.Checks)
            return false;
        for (int i = 0; i < History.ChannelCount(); ++i)
            if (History.Values(i) != other.History.Values(i) || History.Visible(i) != other.History.Visible(i))
                return false;
        return true;
    }
};

void CheckModel(const TKymoline &chart, bool anyPoint)
{
    const TChannelHistory &history = chart.History();
    Require(history.ChannelCount() == chart.LastChannel() + 1, "rows = LastChannel + 1");
    Require(history.ChannelCount() >= 1, "channel 0 always exists");
    const int items = chart.ChannelMenu()->Count();
    Require(anyPoint ? items == history.ChannelCount() : items == 0, "one menu item per channel");
    for (int i = 0; i < items; ++i) {
        TMenuItem *item = chart.ChannelMenu()->Item(i);
        Require(item && item->Tag() == i, "item i belongs to channel i");
        Require(item->isChecked() == history.Visible(i), "tick mark mirrors visibility");
        Require(int(history.Values(i).size()) == history.Length(), "a value per slot");
    }
}

// Live for the whole run and never destroyed: at exit, destroying them in the
// wrong order would crash inside Qt.
QApplication *application = nullptr;
QWidget *window = nullptr;
TKymoline *chart = nullptr;
bool anyPoint = false;

void Create()
{
    delete chart;
    chart = new TKymoline(window);
    anyPoint = false;
}

void Step(TBytes &bytes)
{
    switch (bytes.Take<std::uint8_t>() % 8) {
    case 0: {  // a point
        const int index = bytes.Take<std::uint8_t>() % 2 ? bytes.Take<std::int8_t>() : bytes.Take<std::int32_t>();
        const int value = bytes.Take<std::int32_t>();
        const QString caption = bytes.Caption();
        const TSnapshot before(*chart);
        try {
            chart->AddPoint(index, value, caption);
            anyPoint = true;
            Require(chart->History().Slot(index, 100) == value, "the point is the newest value");
        } catch (const ERangeError &) {
            Require(TSnapshot(*chart) == before, "a rejected point changes nothing");
        }
        break;
    }
    case 1: {  // a property
        const std::uint32_t value = bytes.Take<std::uint32_t>();
        switch (bytes.Take<std::uint8_t>() % 6) {
        case 0: chart->setColorBackground(value); break;
        case 1: chart->setColorGrid(value); break;
        case 2: chart->setHGridCount(quint8(value)); break;
        case 3: chart->setHTickCount(quint8(value)); break;
        case 4: chart->setMin(int(value)); break;
        default: chart->setMax(int(value)); break;
        }
        break;
    }
    case 2: {
        const int width = bytes.Take<std::uint16_t>() % 4001, height = bytes.Take<std::uint16_t>() % 4001;
        chart->setAlign(TGraphicControl::alCustom);
        chart->resize(width, height);
        break;
    }
    case 3:
        if (chart->ChannelMenu()->Count() > 0)
            chart->ChannelMenu()->Item(bytes.Take<std::uint8_t>() % chart->ChannelMenu()->Count())->trigger();
        break;
    case 4: {  // what the pointer and the hint ask
        const int y = bytes.Take<std::int16_t>();
#ifdef KYMOLINE_FULL_EDITION
        chart->setShowHint(bytes.Take<std::uint8_t>() & 1);
        chart->setAppendValueToHint(bytes.Take<std::uint8_t>() & 1);
        QMouseEvent move(QEvent::MouseMove, QPointF(1, y), QPointF(1, y), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(chart, &move);
        QString text = bytes.Caption();
        bool canShow = false;
        THintInfo info{chart, QPoint(1, y), 0};
        chart->ShowValueHint(text, canShow, info);
        Require(canShow && info.ReshowTimeout == 10, "hint may show and asks again");
        (void)chart->YToValue(y);
#endif
        (void)chart->ValueToY(y);
        break;
    }
    case 5:
        if (qint64(chart->width()) * chart->height() <= 1'000'000)  // keep each step quick
            (void)chart->grab();
        break;
    case 6:
        Create();
        break;
    default:
        chart->setAlign(TGraphicControl::TAlign(bytes.Take<std::uint8_t>() % 7));
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QApplication(*argc, *argv);
    window = new QWidget;
    window->resize(300, 200);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TBytes bytes(data, size);
    Create();
    for (int steps = 0; !bytes.Empty() && steps < 64; ++steps) {
        Step(bytes);
        CheckModel(*chart, anyPoint);
    }
    delete chart;
    chart = nullptr;
    return 0;
}
