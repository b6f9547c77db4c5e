// kymoplot: plots the numbers of a text stream live. See --help and kymoplot.1.
#include "Application.h"
#include "Intake.h"
#include "PlotOptions.h"
#include "PlotWindow.h"
#include "RecordReader.h"
#include "Recorder.h"
#include "SourceThread.h"

#include <QSocketNotifier>
#include <kymoline/ErrorDisplay.h>
#include <functional>
#include <memory>
#include <new>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Kymoplot;

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM close the window as Ctrl+Q does, so that the record is
// complete and flushed before the program ends.
void CloseOnSignals(QWidget &window)
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char bytes[16];
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        window.close();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int Run(int argc, char **argv)
{
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const TOptionsResult parsed = ParseOptions(args);
    if (!parsed.Error.empty()) {
        std::fprintf(stderr, "kymoplot: %s\nTry 'kymoplot --help' for more.\n", parsed.Error.c_str());
        return 2;
    }
    const TPlotOptions &options = parsed.Options;
    if (options.Help) {
        std::fwrite(HelpText().data(), 1, HelpText().size(), stdout);
        return 0;
    }
    if (options.Version) {
        std::printf("kymoplot %s\n", KYMOPLOT_VERSION);
        return 0;
    }
    // A folder named as a source would only ever fail to be read.
    for (const TSourceAddress &address : options.Sources) {
        if (struct stat info {}; options.Replay.empty() && address.Kind == TSourceAddress::TKind::Path &&
                                 ::stat(address.Path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            std::fprintf(stderr, "kymoplot: %s is a folder, not a file, FIFO or serial port\n", address.Path.c_str());
            return 2;
        }
    }
    // One source, or a replay, is read as one; several each on its own.
    const std::size_t sourceCount = options.Replay.empty() ? options.Sources.size() : 1;
    // A file that is not a record is refused whole before anything of it is
    // drawn, with the line that shows it.
    if (!options.Replay.empty()) {
        if (const std::string error = CheckRecordFile(options.Replay); !error.empty()) {
            std::fprintf(stderr, "kymoplot: %s\n", error.c_str());
            return 2;
        }
    }
    TRecorder recorder;
    if (!options.Record.empty() && !recorder.Open(options.Record, sourceCount > 1)) {
        std::fprintf(stderr, "kymoplot: %s\n", recorder.Error().c_str());
        return 2;
    }

    TApplication app(argc, argv);
    app.setTitle(QStringLiteral("kymoplot"));
    // The setup kept from the last run with these sources; lanes given on
    // the command line win over those kept.
    std::string sourcesText;
    for (const TSourceAddress &address : options.Sources)
        sourcesText.append(sourcesText.empty() ? "" : " ").append(address.Text);
    const QString setupKey = QString::fromStdString(options.Replay.empty() ? sourcesText : "replay:" + options.Replay);
    const TRememberedSetup kept = options.NoRestore ? TRememberedSetup() : TRememberedSetup::Load(setupKey);
    TPlotOptions laidOut = options;
    if (laidOut.Lanes.empty())
        laidOut.Lanes = kept.Lanes;
    // A ring of 2 M values holds a few frames at the highest rates; a
    // reader that finds it full waits rather than drop anything.
    constexpr std::size_t RingValues = std::size_t(1) << 21;
    std::unique_ptr<TPlotWindow> made;
    std::vector<std::shared_ptr<Kymoline::TKymolineFeed>> feeds;
    try {
        made = std::make_unique<TPlotWindow>(laidOut);
        feeds = made->OpenFeeds(RingValues);
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr,
                     "kymoplot: not enough memory to start: the history takes %.1f MB a channel (--history %d), "
                     "the intake's ring %.1f MB\n",
                     double(options.History) * sizeof(double) / (1 << 20), options.History,
                     double(RingValues) * (sizeof(double) + 1) / (1 << 20));
        return 1;
    }
    TPlotWindow &window = *made;
    // The chart's messages (the memory a new channel could not get) go under
    // the chart, not into a dialog that would stop the plot, and to stderr.
    Kymoline::SetErrorDisplay([&window](const QString &message) {
        std::fprintf(stderr, "kymoplot: %s\n", message.toLocal8Bit().constData());
        window.ShowWarning(message);
    });
    TIntake intake(feeds.front(), recorder.IsOpen() ? &recorder : nullptr, start);
    intake.SetLanes(feeds, laidOut.Lanes);
    if (sourceCount > 1) {
        std::vector<std::string> names;
        for (const TSourceAddress &address : options.Sources)
            names.push_back(address.ShortName());
        intake.SetSources(std::move(names));
    }
    intake.SetRows(options.XAxis == TPlotOptions::TXAxis::Samples);
    if (!options.TimeField.empty())
        intake.SetTimeField(options.TimeField, options.TimeUnitsPerSecond);
    intake.SetFormat(options.Format);
    if (!options.JsonTime.empty())
        intake.SetJsonTime(options.JsonTime, options.TimeUnitsPerSecond);
    // A thread each source, each with its own status and its own way to send.
    std::vector<std::unique_ptr<TSourceThread>> sources;
    std::vector<TPlotWindow::TSender> senders;
    std::vector<bool> failed(sourceCount, false);
    std::size_t ended = 0;
    for (std::size_t k = 0; k < sourceCount; ++k) {
        TPlotOptions own = options;
        own.Source = options.Sources[k];
        auto &source = *sources.emplace_back(std::make_unique<TSourceThread>(own, intake, int(k)));
        const int index = int(k);
        QObject::connect(&source, &TSourceThread::stateChanged, &window,
                         [&window, &failed, index](TSource::TState state, const QString &text) {
                             window.ShowSourceState(state, text, index);
                             failed[std::size_t(index)] = state == TSource::TState::Failed;
                         });
        if (!options.Replay.empty() && options.Speed == 0)
            QObject::connect(&source, &TSourceThread::ended, &window,
                             [&window, &intake] { window.StandAt(intake.NewestTime()); });
        // --exit-at-end: once every source has ended.
        if (options.ExitAtEnd)
            QObject::connect(&source, &TSourceThread::ended, &window, [&window, &ended, sourceCount] {
                if (++ended == sourceCount)
                    window.close();
            });
        const QString cannotSend = TSourceThread::CannotSend(own);
        senders.push_back({QString::fromStdString(intake.SourceName(index)),
                           cannotSend.isEmpty() ? std::function<void(const QByteArray &)>(
                                                      [&source](const QByteArray &bytes) { source.Send(bytes); })
                                                : nullptr,
                           cannotSend});
        QObject::connect(&source, &TSourceThread::sent, &window,
                         [&window, index](const QString &failure) { window.ShowSent(failure, index); });
    }
    window.SetSenders(std::move(senders), options.SendEnd);
    CloseOnSignals(window);
    window.Watch(&intake);
    window.Restore(kept);
    for (const auto &source : sources)
        source->Start();  // reading while the window is shown
    window.show();
    const int status = app.exec();

    for (const auto &source : sources)
        source->Stop();  // what each source had read is parsed and recorded
    window.Setup().Save(setupKey);
    window.Watch(nullptr);
    Kymoline::SetErrorDisplay(nullptr);
    if (!recorder.Close()) {
        std::fprintf(stderr, "kymoplot: %s\n", recorder.Error().c_str());
        return 1;
    }
    // A source that could not be read to its end (a file gone, a record
    // that changed under the replay into something else).
    if (options.ExitAtEnd || !options.Replay.empty()) {
        bool anyFailed = false;
        for (std::size_t k = 0; k < sourceCount; ++k) {
            if (failed[k])
                std::fprintf(stderr, "kymoplot: %s\n", window.SourceText(int(k)).toLocal8Bit().constData());
            anyFailed = anyFailed || failed[k];
        }
        if (anyFailed)
            return 2;
    }
    return status;
}

}  // namespace

int main(int argc, char **argv)
{
    // What the window cannot be made with (a history the memory cannot
    // hold) is said plainly, not as an abort.
    try {
        return Run(argc, argv);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "kymoplot: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "kymoplot: an unexpected error\n");
    }
    return 1;
}
