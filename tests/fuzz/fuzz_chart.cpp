// Drives a chart of one edition (the one linked) from arbitrary bytes: points
// with any index, value and caption; writes of every property with any value
// (history lengths around both ends of their range); resizes from 0 x 0 to
// 4000 x 4000; channel toggles; pause, scroll-back keys and wheel; hint
// queries; paints and pictures, with a colour handler that changes the chart
// while it paints; writes through the meta-object with any value; Clear and
// SetChannelVisible; real values (NaN, infinities, the extremes of a double,
// denormals), Span, RangePolicy and FrameRate; pushes through a feed, also
// after its chart has gone; destruction and re-creation. After every step the model must still hold
// together, a rejected call must have changed nothing, and nothing but
// ERangeError may ever escape.
#include <uKymoline.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace Kymoline;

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

// Values compared bit for bit: NaN is a value here too.
bool SameBits(const std::vector<double> &a, const std::vector<double> &b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A real value: one of the awkward ones, or any double the bytes make.
double RealValue(TBytes &bytes)
{
    static constexpr double awkward[] = {std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(),
                                         DBL_MAX,
                                         -DBL_MAX,
                                         5e-324,
                                         -0.0,
                                         DBL_MIN,
                                         0.5,
                                         23.64};
    const std::uint8_t kind = bytes.Take<std::uint8_t>();
    if (kind < 128)
        return awkward[kind % std::size(awkward)];
    return bytes.Take<double>();
}

// What a rejected call must leave as it was. A row's values change only by a
// push (Pushed grows) or by the row being made again (a new RowId), so these
// counts tell any change; the values themselves are compared too while the
// history is small enough to copy at every step (a million-sample history of
// 64 channels copied twice a step left single inputs running for minutes).
struct TSnapshot {
    static constexpr long long MostCopiedValues = 200000;

    struct TRow {
        std::uint64_t Id = 0;
        long long Pushed = 0;
        int Received = 0;
        bool Visible = false;
        std::vector<double> Values;  // empty when the history is too large to copy
        bool operator==(const TRow &other) const
        {
            return Id == other.Id && Pushed == other.Pushed && Received == other.Received &&
                   Visible == other.Visible && SameBits(Values, other.Values);
        }
    };
    int Length = 0;
    std::vector<TRow> Rows;
    QStringList Captions;
    QList<bool> Checks;

    explicit TSnapshot(const TKymoline &chart)
    {
        const TChannelHistory &history = chart.History();
        Length = history.Length();
        const bool copy = (long long)history.Length() * history.ChannelCount() <= MostCopiedValues;
        for (int i = 0; i < history.ChannelCount(); ++i)
            Rows.push_back({history.RowId(i), history.Pushed(i), history.Received(i), history.Visible(i),
                            copy ? history.Values(i) : std::vector<double>()});
        for (int i = 0; chart.ChannelItem(i); ++i) {
            Captions << chart.ChannelItem(i)->Caption();
            Checks << chart.ChannelItem(i)->isChecked();
        }
    }
    bool operator==(const TSnapshot &other) const
    {
        return Length == other.Length && Rows == other.Rows && Captions == other.Captions && Checks == other.Checks;
    }
};

void CheckModel(const TKymoline &chart, bool anyPoint)
{
    const TChannelHistory &history = chart.History();
    Require(history.ChannelCount() == chart.LastChannel() + 1, "rows = LastChannel + 1");
    Require(history.ChannelCount() >= 1, "channel 0 always exists");
    const int items = anyPoint ? history.ChannelCount() : 0;
    const QList<QAction *> actions = chart.ChannelMenu()->actions();
    Require(actions.size() == items + (chart.DataCommands() ? 4 : 0), "one menu item per channel, then the commands");
    Require(!chart.ChannelItem(items), "no item past the channels");
    for (int i = 0; i < items; ++i) {
        TMenuItem *item = chart.ChannelItem(i);
        Require(item && item->Tag() == i && actions[i] == item, "item i belongs to channel i, at position i");
        Require(item->isChecked() == history.Visible(i), "tick mark mirrors visibility");
    }
    Require(chart.ScrollBack() >= 0 && chart.ScrollBack() < history.Length(), "the window inside the history");
}

// Live for the whole run and never destroyed: at exit, destroying them in the
// wrong order would crash inside Qt.
QApplication *application = nullptr;
QWidget *window = nullptr;
TKymoline *chart = nullptr;
bool anyPoint = false;
std::shared_ptr<TKymolineFeed> feed;  // may outlive its chart

void Create()
{
    delete chart;
    chart = new TKymoline(window);
    anyPoint = false;
}

void Step(TBytes &bytes)
{
    switch (bytes.Take<std::uint8_t>() % 17) {
    case 0: {  // a point
        const int index = bytes.Take<std::uint8_t>() % 2 ? bytes.Take<std::int8_t>() : bytes.Take<std::int32_t>();
        const int value = bytes.Take<std::int32_t>();
        const QString caption = bytes.Caption();
        const TSnapshot before(*chart);
        try {
            chart->AddPoint(index, value, caption);
            anyPoint = true;
            Require(chart->History().Back(index, 0) == value, "the point is the newest value");
        } catch (const ERangeError &) {
            Require(TSnapshot(*chart) == before, "a rejected point changes nothing");
        }
        break;
    }
    case 1: {  // a property
        const std::uint32_t value = bytes.Take<std::uint32_t>();
        switch (bytes.Take<std::uint8_t>() % 10) {
        case 0: chart->setColorBackground(value); break;
        case 1: chart->setColorGrid(value); break;
        case 2: chart->setHGridCount(quint8(value)); break;
        case 3: chart->setHTickCount(quint8(value)); break;
        case 4: chart->setMin(int(value)); break;
        case 5: chart->setMax(int(value)); break;
        case 6: {  // lengths around the edges of the range, a few thousand at most
            const bool huge = (value & 0xFF000000u) == 0xFF000000u;
            const int length = int(value % 3000) - 5 + (huge ? 1000000 - 2990 : 0);
            const TSnapshot before(*chart);
            try {
                chart->setHistoryLength(length);
                Require(length >= 1 && length <= 1000000 && chart->HistoryLength() == length, "a length in range");
            } catch (const ERangeError &) {
                Require(length < 1 || length > 1000000, "only lengths out of range are refused");
                Require(TSnapshot(*chart) == before, "a refused length changes nothing");
            }
            break;
        }
        case 7: chart->setPaused(value & 1); break;
        case 8: chart->setScrollBack(int(value)); break;
        default: chart->setDataCommands(value & 1); break;
        }
        break;
    }
    case 2: {
        const int width = bytes.Take<std::uint16_t>() % 4001, height = bytes.Take<std::uint16_t>() % 4001;
        chart->setAlign(TGraphicControl::alCustom);
        chart->resize(width, height);
        break;
    }
    case 3:  // a channel item chosen (never a data command: the save commands open dialogs)
        if (chart->ChannelItem(0))
            chart->ChannelItem(bytes.Take<std::uint8_t>() % chart->History().ChannelCount())->trigger();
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
    case 7: {  // the keys and the wheel that scroll a paused chart
        static constexpr Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp,
                                           Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
        QKeyEvent key(QEvent::KeyPress, keys[bytes.Take<std::uint8_t>() % 6], Qt::NoModifier);
        QApplication::sendEvent(chart, &key);
        const QPointF at(1, 1);
        QWheelEvent wheel(at, at, QPoint(), QPoint(0, bytes.Take<std::int16_t>()), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(chart, &wheel);
        break;
    }
    case 8:
        chart->setAlign(TGraphicControl::TAlign(bytes.Take<std::uint8_t>() % 7));
        break;
    case 9: {  // through the meta-object: never raises; out of range changes nothing
        static constexpr const char *names[] = {"HGridCount", "HTickCount", "HistoryLength", "ScrollBack",
                                                "Min",        "Max",        "Paused",        "ColorGrid"};
        const char *name = names[bytes.Take<std::uint8_t>() % std::size(names)];
        const std::int32_t raw = bytes.Take<std::int32_t>();
        const int value = (raw & 0x40000000) ? raw : raw % 2000;
        const QVariant before = chart->property(name);
        const QVariant written = qstrcmp(name, "ColorGrid") == 0 ? QVariant(QColor::fromRgb(QRgb(value)))
                                 : qstrcmp(name, "Paused") == 0   ? QVariant(bool(value & 1))
                                                                  : QVariant(value);
        chart->setProperty(name, written);
        const bool counted = qstrcmp(name, "HGridCount") == 0 || qstrcmp(name, "HTickCount") == 0 ||
                             qstrcmp(name, "HistoryLength") == 0;
        if (counted)
            Require(chart->property(name) == written || chart->property(name) == before, "taken whole or not at all");
        break;
    }
    case 10:
        chart->Clear();
        Require(chart->History().ChannelCount() == 1 && !chart->ChannelItem(0), "cleared to one channel");
        anyPoint = false;
        break;
    case 12: {  // a real point
        const int index = bytes.Take<std::int8_t>();
        const double value = RealValue(bytes);
        const TSnapshot before(*chart);
        try {
            chart->AddPoint(index, value, QString());
            anyPoint = true;
            Require(SameBits(chart->History().Back(index, 0), value), "a real point comes back as it went in");
        } catch (const ERangeError &) {
            Require(TSnapshot(*chart) == before, "a rejected real point changes nothing");
        }
        break;
    }
    case 13: {  // Span, the range policy, the frame rate
        const std::int32_t value = bytes.Take<std::int32_t>();
        try {
            switch (value & 3) {
            case 0: chart->setSpan(value % 2 ? value >> 2 : (value >> 2) % 3000); break;
            case 1: chart->setRangePolicy(TKymoline::TRangePolicy((value >> 2) % 3)); break;
            case 2: chart->setFrameRate(value >> 2); break;
            default: chart->setProperty("RangePolicy", value >> 2); break;
            }
        } catch (const ERangeError &) {
        }
        break;
    }
    case 14: {  // through a feed: pushes, rows, a caption, then the frame takes them
        if (!feed || bytes.Take<std::uint8_t>() % 8 == 0)
            feed = chart->OpenFeed(64);
        const quint64 dropped = feed->Dropped();
        const std::uint8_t what = bytes.Take<std::uint8_t>();
        if (what % 3 == 0) {
            feed->Push(bytes.Take<std::int8_t>(), RealValue(bytes));
        } else if (what % 3 == 1) {
            std::vector<double> row(bytes.Take<std::uint8_t>() % 70);
            for (double &v : row)
                v = RealValue(bytes);
            const bool taken = feed->PushRow(row);
            Require(taken || feed->Dropped() == dropped + row.size(), "a refused row is counted whole");
        } else {
            feed->SetCaption(bytes.Take<std::int8_t>(), bytes.Caption());
        }
        Require(feed->Dropped() >= dropped, "dropped values only add up");
        chart->TakeFeeds();
        anyPoint = chart->ChannelItem(0) != nullptr;
        break;
    }
    case 11: {
        const int index = bytes.Take<std::int8_t>();
        const bool visible = bytes.Take<std::uint8_t>() & 1;
        chart->SetChannelVisible(index, visible);
        if (index >= 0 && index < chart->History().ChannelCount())
            Require(chart->ChannelVisible(index) == visible, "visibility as asked");
        break;
    }
    case 15: {  // the clock: its properties, points and pushes at given times, its keys, wheel and zoom
        const std::uint8_t what = bytes.Take<std::uint8_t>();
        const double time = RealValue(bytes);
        try {
            switch (what % 9) {
            case 0: chart->setXAxis(TKymoline::TXAxis(what >> 4)); break;
            case 1: chart->setTimeSpan(time); break;
            case 2: chart->setGapTime(time); break;
            case 3: chart->setViewEnd(time); break;
            case 4: {
                const int index = bytes.Take<std::int8_t>();
                const TSnapshot before(*chart);
                try {
                    chart->AddPointAt(index, time, RealValue(bytes), QString());
                    anyPoint = true;
                    Require(SameBits(chart->History().Times(index).Newest(), time), "a point keeps its time");
                } catch (const ERangeError &) {
                    Require(TSnapshot(*chart) == before, "a refused point changes nothing");
                }
                break;
            }
            case 5:
                if (!feed)
                    feed = chart->OpenFeed(64);
                feed->PushAt(bytes.Take<std::int8_t>(), time, RealValue(bytes));
                chart->TakeFeeds();
                anyPoint = chart->ChannelItem(0) != nullptr;
                break;
            case 6: {
                static constexpr Qt::Key keys[] = {Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Left, Qt::Key_PageUp, Qt::Key_Home};
                QKeyEvent key(QEvent::KeyPress, keys[(what >> 4) % 5], Qt::NoModifier);
                QApplication::sendEvent(chart, &key);
                break;
            }
            case 7: {
                const QPointF at(bytes.Take<std::int16_t>(), 1);
                QWheelEvent wheel(at, at, QPoint(), QPoint(0, bytes.Take<std::int16_t>()), Qt::NoButton,
                                  Qt::ControlModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(chart, &wheel);
                break;
            }
            default:
                chart->setProperty("TimeSpan", time);
                chart->setProperty("TimeBase", what >> 4);
                (void)chart->ValuesAt(bytes.Take<std::int16_t>());
                break;
            }
        } catch (const ERangeError &) {
        }
        for (int i = 0; i < chart->History().ChannelCount(); ++i)
            Require(chart->History().Times(i).Pushed() == chart->History().Pushed(i), "a time for every value");
        break;
    }
    default: {  // a picture, with a colour handler that may change the chart while it paints
        const std::uint8_t change = bytes.Take<std::uint8_t>();
        [[maybe_unused]] const int length = bytes.Take<std::uint16_t>() % 600 + 1;
#ifdef KYMOLINE_FULL_EDITION
        chart->OnColorQuery = [change, length](TKymoline *sender, int index, TColor color) {
            switch ((change + index) % 6) {
            case 0: sender->setHistoryLength(length); break;
            case 1: sender->Clear(); break;
            case 2: sender->setPaused(!sender->Paused()); break;
            case 3: sender->SetChannelVisible(index + 1, false); break;
            case 4: sender->setHTickCount(quint8(length)); break;
            default: break;
            }
            return color;
        };
#endif
        if (qint64(chart->width()) * chart->height() <= 1'000'000) {
            QString failure;
            if (change & 0x80)
                (void)chart->Picture(&failure);
            else
                chart->repaint();
        }
#ifdef KYMOLINE_FULL_EDITION
        chart->OnColorQuery = nullptr;
#endif
        anyPoint = chart->ChannelItem(0) != nullptr;
        break;
    }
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
    if (feed) {  // its chart is gone: a push is refused and counted
        const quint64 dropped = feed->Dropped();
        Require(!feed->Push(0, 1) && feed->Dropped() == dropped + 1, "a push after the chart is counted as dropped");
        feed.reset();
    }
    return 0;
}
