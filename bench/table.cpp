// bench_table REPORT.json... [--rss KILOBYTES]: prints the medians of the
// benchmark reports and the ratios the targets are stated in, as Markdown.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSysInfo>
#include <cstdio>
#include <optional>

namespace {

// One benchmark's figures, filed in medians under its name. The zero defaults matter: looking up a
// name that no report held gives a TMedian of zeros, and main takes a zero in several places as
// "not measured".
struct TMedian {
    double Micros = 0;  // real time per iteration
    double Bytes = 0;   // the "bytes" counter, where there is one
    // Read fills this only from its fixed list of keys, and only with those the run has; looking
    // up any other key gives 0.
    QMap<QString, double> Counters;  // every counter of the run
};

// Filled by Read from all the reports before main prints anything. When two reports hold the same
// name, the later one overwrites Micros and Bytes, while Counters are replaced key by key.
QMap<QString, TMedian> medians;
// Set from the first report read and then left alone, so with several reports the heading
// describes the run of the first one.
QString machine;

// Brings the report's time units to one scale, so that medians of cases registered in different
// units can be divided by each other: 16.7 with "ms" becomes 16700.
double ToMicros(double value, const QString &unit)
{
    if (unit == QLatin1String("ns"))
        return value / 1000;
    if (unit == QLatin1String("ms"))
        return value * 1000;
    if (unit == QLatin1String("s"))
        return value * 1e6;
    // Microseconds need no change; a unit not listed above also comes through as it is.
    return value;
}

// Merges one report into medians. It returns false only when the file cannot be opened; text that
// does not parse as JSON gives an empty object, so the loop below adds nothing.
bool Read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    const QJsonObject report = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject context = report.value("context").toObject();
    if (machine.isEmpty())
        machine = QStringLiteral("%1 CPUs at %2 MHz, %3, run %4")
                      .arg(context.value("num_cpus").toInt())
                      .arg(context.value("mhz_per_cpu").toInt())
                      .arg(QSysInfo::prettyProductName())
                      .arg(context.value("date").toString());
    for (const QJsonValue &value : report.value("benchmarks").toArray()) {
        const QJsonObject run = value.toObject();
        // The median of repetitions; a case that runs once (a rate held for
        // seconds) is taken as it is.
        const bool once = run.value("run_type").toString() == QLatin1String("iteration") &&
                          run.value("repetitions").toInt() <= 1;
        // With 5 repetitions the report has five "iteration" entries and several aggregates; the
        // five fail the repetitions test, and of the aggregates only the median passes. Without
        // this filter the last entry of a name, such as its deviation, would overwrite the median.
        if (run.value("aggregate_name").toString() != QLatin1String("median") && !once)
            continue;
        // "full/memory/iterations:1" is filed as "full/memory".
        const QString name = run.value("run_name").toString().section(QStringLiteral("/iterations:"), 0, 0);
        // The subscript creates the entry, which is why medians.contains() in main tells whether a
        // case was in the reports.
        TMedian &median = medians[name];
        median.Micros = ToMicros(run.value("real_time").toDouble(), run.value("time_unit").toString());
        median.Bytes = run.value("bytes").toDouble();
        // Only keys that are present are stored, so a run without a counter leaves no entry for
        // it.
        for (const char *key : {"rate", "dropped", "frames", "gui_share", "max_rate", "bytes_per_value", "resident_mib",
                                 "ns_per_value"})
            if (run.contains(QLatin1String(key)))
                median.Counters[QLatin1String(key)] = run.value(QLatin1String(key)).toDouble();
    }
    return true;
}

// Gives the model of the first processor listed, or an empty string when the file cannot be opened
// or has no such line.
QString CpuModel()
{
    QFile file(QStringLiteral("/proc/cpuinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The multiline option lets ^ and $ match at each line; without it the pattern could match
    // only at the very start of the text.
    const QRegularExpression model(QStringLiteral("^model name\\s*:\\s*(.*)$"), QRegularExpression::MultilineOption);
    return model.match(QString::fromUtf8(file.readAll())).captured(1);
}

// Uses value() and not the subscript, so asking for an absent case gives 0 without creating an
// entry that would mislead the contains() tests.
double Us(const char *name)
{
    return medians.value(QString::fromLatin1(name)).Micros;
}

// A row without a target has nothing to meet; a case run once for seconds
// (micros < 0) has no median.
void Row(const QString &what, double micros, const QString &ratio, const QString &target = QStringLiteral("—"),
         std::optional<bool> met = {})
{
    // Only a negative number gives the dash; a median of 0 is printed as 0.00.
    const QString median = micros < 0 ? QStringLiteral("—") : QString::number(micros, 'f', 2);
    // The last column has three states: no verdict, met and not met. The five cells must match the
    // heading that main prints.
    std::printf("| %s | %s | %s | %s | %s |\n", qPrintable(what), qPrintable(median),
                qPrintable(ratio), qPrintable(target), !met ? "—" : *met ? "yes" : "**no**");
}

// Rounds for display only. The verdicts compare the unrounded medians, so a ratio of 2.04 prints
// as 2.0× and still misses a target of ≤ 2×.
QString Times(double ratio)
{
    return QString::number(ratio, 'f', 1) + QStringLiteral("×");
}

}  // namespace

// Reads every report before printing, so an unreadable one ends the program with status 1 and no
// half-written table.
int main(int argc, char **argv)
{
    // Stays 0 when --rss is not given, and the sentence about resident memory is then left out.
    double rssKb = 0;
    for (int i = 1; i < argc; ++i) {
        // The value after --rss is consumed here, so it is not opened as a report. A --rss that
        // comes last has no value and is read as a file name.
        if (QLatin1String(argv[i]) == QLatin1String("--rss") && i + 1 < argc)
            rssKb = QString::fromLocal8Bit(argv[++i]).toDouble();
        else if (!Read(QString::fromLocal8Bit(argv[i])))
            return 1;
    }

    std::printf("Machine: %s; %s\n\n", qPrintable(CpuModel()), qPrintable(machine));
    std::printf("| Case | Median µs | Ratio | Target | Met |\n|---|---|---|---|---|\n");
    // These three are used again further down: floor decides which targets are out of reach, one
    // and all are what the peers are compared with, and all is also the frame for the row fills.
    const double floor = Us("full/floor"), one = Us("full/point/1"), all = Us("full/point/17");
    const double directFloor = Us("direct/floor"), direct = Us("direct/point/4");
    Row("Floor: fill 500×241 and copy it to the screen", floor, "1.0×");
    Row("Full edition, one point, 1 channel", one, Times(one / floor) + " floor", "≤ 2× floor", one <= 2 * floor);
    Row("Full edition, one point, 17 channels", all, Times(all / floor) + " floor", "≤ 3× floor", all <= 3 * floor);
    // Kept in a variable because it is also the frame that the stepper's saving is measured
    // against.
    const double stress = Us("full/stress/17");
    Row("Full edition, 17 channels, steep stress signal", stress, Times(stress / floor) + " floor", "≤ 2.5× floor",
        stress <= 2.5 * floor);
    Row("Floor: fill 400×181 and copy it to the screen", directFloor, "1.0×");
    Row("Direct edition, one point, 4 channels", direct, Times(direct / directFloor) + " floor", "≤ 2× floor",
        direct <= 2 * directFloor);
    const double directStress = Us("direct/stress/4");
    Row("Direct edition, 4 channels, steep stress signal", directStress,
        Times(directStress / directFloor) + " floor");
    // A point costs the same whatever the length of the history.
    for (const auto &[name, what] : {std::pair{"history/model", "model only"}, std::pair{"history/repaint", "with the repaint"}}) {
        // The name is built from the pair, for example "history/model/100", so both loops' cases
        // must be registered with exactly these lengths.
        const double hundred = medians.value(QStringLiteral("%1/100").arg(name)).Micros;
        const double million = medians.value(QStringLiteral("%1/1000000").arg(name)).Micros;
        Row(QStringLiteral("One point, %1, history of 100").arg(what), hundred, "1.0×");
        Row(QStringLiteral("One point, %1, history of 1,000,000").arg(what), million,
            Times(million / hundred) + " 100 values", "≤ 1.2× (noise)", million <= 1.2 * hundred);
    }
    // Each hand-written fast path against the plain way, measured in this run:
    // it stays only where it saves 10 % of a frame or more.
    const auto fastPath = [](const QString &what, double fast, double plain, double frame, const QString &plainWhat) {
        // The saving is a share of the whole frame, not of the plain way's own time. With plain
        // 30, fast 20 and a frame of 200 it is 5 %, which misses the target although the path
        // itself is a third faster. A slower "fast" path gives a negative saving.
        const double saving = 100 * (plain - fast) / frame;
        Row(what, fast, QStringLiteral("saves %1 % of a frame").arg(saving, 0, 'f', 1), QStringLiteral("≥ 10 %"),
            saving >= 10);
        Row(plainWhat, plain, QStringLiteral("—"));
    };
    // Here the fast path is itself the whole frame, so with 10 µs direct and 12 µs through the
    // painter the saving is 20 %.
    fastPath(QStringLiteral("Direct edition, one point: writes straight into the backing store (kept)"), direct,
             Us("direct/point-painter/4"), direct, QStringLiteral("Direct edition, one point: through the painter"));
    fastPath(QStringLiteral("Row fills of a 17-channel frame: AVX2 clones (removed)"), Us("paths/fill-avx2"),
             Us("paths/fill-plain"), all, QStringLiteral("Row fills of a 17-channel frame: plain loop (kept)"));
    // The stepper cases draw the steep signal, so their saving is taken from the stress frame and
    // not from the one-point frame.
    fastPath(QStringLiteral("Trace lines of a 17-channel stress frame: branch-free stepper (removed)"),
             Us("paths/stepper-branchfree"), Us("paths/stepper-plain"), stress,
             QStringLiteral("Trace lines of a 17-channel stress frame: plain stepper (kept)"));
    // The name is a prefix to which the channel count is added ("peer/qcustomplot/17"); least is
    // how many times slower than ours the peer must be.
    const struct {
        const char *name, *label;
        double least;
    } peers[] = {{"peer/qtcharts", "Qt Charts (series replaced)", 20},
                 {"peer/qtcharts-append", "Qt Charts (append, remove, scroll)", 20},
                 {"peer/qcustomplot", "QCustomPlot", 3}};
    // Gathered during the loop and printed after the last row, because a sentence between rows
    // would break the Markdown table.
    QStringList unreachable;
    for (const auto &peer : peers)
        for (const auto &[channels, ours] : {std::pair{1, one}, std::pair{17, all}}) {
            const double theirs = medians.value(QStringLiteral("%1/%2").arg(peer.name).arg(channels)).Micros;
            Row(QStringLiteral("%1, one point, %2 channel%3").arg(peer.label).arg(channels).arg(channels > 1 ? "s" : ""),
                theirs, Times(theirs / ours) + " ours", QStringLiteral("≥ %1× ours").arg(peer.least),
                theirs >= peer.least * ours);
            // The target needs ours at theirs / least or less. With theirs 900 and least 20 that
            // is 45 µs, which a floor of 50 µs rules out (900 < 1000).
            if (theirs < peer.least * floor)
                unreachable << QStringLiteral("%1 with %2 channel%3 needs ours at %4 µs or less, below the floor "
                                              "itself (%5 µs).")
                                   .arg(peer.label)
                                   .arg(channels)
                                   .arg(channels > 1 ? "s" : "")
                                   .arg(theirs / peer.least, 0, 'f', 1)
                                   .arg(floor, 0, 'f', 1);
        }
    // Real values at high rates (from bench_feed; the rates are held for
    // seconds, each case run once).
    const auto counter = [](const char *name, const char *key) {
        // Gives 0 both for a case that is absent and for a case without this counter.
        return medians.value(QString::fromLatin1(name)).Counters.value(QString::fromLatin1(key));
    };
    const auto millions = [](double v) { return QString::number(v / 1e6, 'f', 2) + QStringLiteral(" M/s"); };
    for (const auto &[name, what] : {std::pair{"feed/intake/1/1048576", "one producer"},
                                     std::pair{"feed/intake/4/1048576", "four producers"}}) {
        // A report made without this benchmark leaves the row out instead of showing zeros as a
        // result.
        if (!medians.contains(QString::fromLatin1(name)))
            continue;
        const double rate = counter(name, "rate"), dropped = counter(name, "dropped");
        // The verdict allows the rate 1 % of slack, so 19.8 M/s already meets it, but a single
        // dropped value fails it.
        Row(QStringLiteral("Feed intake, %1, rows of 16 channels for 10 s, chart shown").arg(what), -1,
            QStringLiteral("%1 taken, %2 dropped, %3 frames/s")
                .arg(millions(rate))
                .arg(dropped, 0, 'f', 0)
                .arg(counter(name, "frames"), 0, 'f', 1),
            QStringLiteral("≥ 20 M/s, none dropped"), rate >= 0.99 * 20e6 && dropped == 0);
    }
    if (medians.contains(QStringLiteral("feed/busy"))) {
        // The counter is a fraction of one core: 0.083 is shown as 8.3 % and compared with 0.1.
        const double share = counter("feed/busy", "gui_share");
        Row(QStringLiteral("GUI thread at 1 M values/s (taking and drawing)"), -1,
            QStringLiteral("%1 % of a core").arg(100 * share, 0, 'f', 1), QStringLiteral("< 10 %"), share < 0.1);
    }
    // The counter is multiplied by 1e9 because it holds seconds despite its key: 2.5e-9 is shown
    // as 2.50 ns.
    if (medians.contains(QStringLiteral("feed/take")))
        Row(QStringLiteral("GUI thread, taking a value from a feed into 16 histories of 1,000,000"), -1,
            QStringLiteral("%1 ns a value").arg(1e9 * counter("feed/take", "ns_per_value"), 0, 'f', 2));
    const double narrow = Us("frame/span/100"), wide = Us("frame/span/1000000");
    // A median above 0 serves as the test that the case was run, and it also keeps the division
    // below from a zero divisor.
    if (narrow > 0) {
        Row(QStringLiteral("Frame, 16 channels of 1,000,000 values, Span 100"), narrow, "1.0×");
        Row(QStringLiteral("Frame, 16 channels of 1,000,000 values, Span 1,000,000"), wide,
            Times(wide / narrow) + " Span 100", QStringLiteral("≤ 2×"), wide <= 2 * narrow);
    }
    // Needs wide as well, since the ratio and the target are both taken against it.
    if (const double clock = Us("frame/time"); clock > 0 && wide > 0)
        Row(QStringLiteral("Frame on the clock, 16 channels of 1,000,000 values in view"), clock,
            Times(clock / wide) + " Span 1,000,000", QStringLiteral("≤ 1.3×"), clock <= 1.3 * wide);
    if (medians.contains(QStringLiteral("frame/idle_clock"))) {
        const double share = counter("frame/idle_clock", "gui_share");
        Row(QStringLiteral("Idle chart on the clock, 16 channels of 1,000,000, scrolling"), -1,
            QStringLiteral("%1 % of a core at %2 frames/s")
                .arg(100 * share, 0, 'f', 1)
                .arg(counter("frame/idle_clock", "frames"), 0, 'f', 1),
            QStringLiteral("< 5 %"), share < 0.05);
    }
    if (medians.contains(QStringLiteral("feed/intake_at"))) {
        const double rate = counter("feed/intake_at", "rate"), dropped = counter("feed/intake_at", "dropped");
        Row(QStringLiteral("Feed intake with device times (PushRowAt), on the clock"), -1,
            QStringLiteral("%1 taken, %2 dropped").arg(millions(rate)).arg(dropped, 0, 'f', 0),
            QStringLiteral("≥ 20 M/s, none dropped"), rate >= 0.99 * 20e6 && dropped == 0);
    }
    // A rate of 0 means there is nothing to compare, so the peers' rows are left out along with
    // ours.
    const double ours = counter("rate/ours", "max_rate");
    if (ours > 0) {
        Row(QStringLiteral("Highest rate drawn at 30 frames/s, 16 channels, last second in view: ours"), -1,
            millions(ours));
        for (const auto &[name, what] : {std::pair{"rate/qcustomplot", "QCustomPlot (addData, adaptive sampling)"},
                                         std::pair{"rate/qtcharts", "Qt Charts (append)"}}) {
            const double theirs = counter(name, "max_rate");
            // A peer whose rate is 0 is shown as ∞×, which avoids dividing by it.
            Row(QStringLiteral("Highest rate drawn at 30 frames/s: %1").arg(what), -1,
                QStringLiteral("%1; ours %2").arg(millions(theirs), theirs > 0 ? Times(ours / theirs) : QStringLiteral("∞×")),
                QStringLiteral("ours ≥ 10×"), ours >= 10 * theirs);
        }
    }
    // Both conditions must hold: a batch of 4 µs against a baseline of 24 µs meets them, but
    // against 16 µs it is only 4 times faster and fails.
    const double batch = Us("engine/batch"), baseline = Us("engine/baseline");
    Row("Trial batch (1000 trials, reseed included)", batch, Times(baseline / batch) + " faster than baseline",
        "≤ 5 µs, ≥ 5× baseline", batch <= 5 && baseline >= 5 * batch);
    Row("Baseline batch (mt19937 from random_device)", baseline, "—");
    const double tick = Us("stickbreak/tick");
    // The tick is in microseconds and 200 ms is 200000 of them, so 50 µs is 0.025 % and the limit
    // of 1 % is 2000 µs.
    Row("Whole Trisplit tick (batch, point, labels)", tick,
        QString::number(100 * tick / 200000, 'f', 3) + " % of 200 ms", "< 1 % of 200 ms", tick < 2000);
    if (medians.contains(QStringLiteral("lanes/frame/1"))) {
        // This one hides the outer one for the rest of the block; here it is the frame of a single
        // lane.
        const double one = Us("lanes/frame/1"), four = Us("lanes/frame/4");
        Row("kymoplot frame, one lane of 16 channels (feeds taken, drawn)", one, "1.0×");
        Row("kymoplot frame, four lanes of 16 channels, same window", four, Times(four / one) + " one lane",
            "≤ 4.5× one lane", four <= 4.5 * one);
        // The statistics rows depend on the lanes case being in the reports, as they share its
        // condition. The limit of 1000 is 1 ms in microseconds.
        const double summaries = Us("statistics/summaries"), scan = Us("statistics/scan");
        Row("Statistics of 1,000,000 values in view, a refresh", summaries, Times(scan / summaries) + " faster than a pass",
            "< 1 ms", summaries < 1000);
        Row("Statistics of 1,000,000 values by one pass over them", scan, "—");
    }
    // A target that would need a frame faster than the floor is out of reach for any buffered chart.
    for (const QString &line : unreachable)
        std::printf("\nOut of reach: %s", qPrintable(line));
    // Each line above starts with a newline and ends without one, so the last still has to be
    // closed.
    if (!unreachable.isEmpty())
        std::printf("\n");
    // The sentence is printed in pieces: the resident size may be added next, and the full stop
    // and newline come last in either case.
    std::printf("\nMemory: a chart with 17 channels holds %.0f bytes besides its off-screen bitmap",
                medians.value(QStringLiteral("full/memory")).Bytes);
    // Kilobytes divided by 1024 give MiB: 51200 prints as 50.0.
    if (rssKb > 0)
        std::printf("; a running Trisplit peaks at %.1f MiB resident", rssKb / 1024);
    std::printf(".\n");
    if (medians.contains(QStringLiteral("memory/values/0")))
        std::printf("Memory of real values with their times: %.2f bytes per stored value stamped by the chart "
                    "(irregular: 8 for the double, 8 for its time, the rest for the summary a wide Span looks its "
                    "columns up in; at most 20), %.2f with a steady device clock (at most 12); 16 channels x "
                    "1,000,000 values shown at Span 1,000,000 add %.0f MiB resident.\n",
                    counter("memory/values/0", "bytes_per_value"), counter("memory/values/1", "bytes_per_value"),
                    counter("memory/values/0", "resident_mib"));
    if (medians.contains(QStringLiteral("memory/times/0")))
        std::printf("Memory of times: %.2f bytes per value for a steady clock, %.2f for irregular times.\n",
                    counter("memory/times/0", "bytes_per_value"), counter("memory/times/1", "bytes_per_value"));
    // The status does not depend on the verdicts: a table with missed targets still ends with 0.
    return 0;
}
