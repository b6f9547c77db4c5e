#include "Unit1.h"

#include "Application.h"
#include "Fonts.h"

#include <QLocale>

using namespace Kymoline;

namespace {

// A result label's text grows to the left: its right edge stays where it was
// laid out. A screen reader says what the result is with its text
// ("Percentage 25.0031%").
void ShowResult(const TForm1::TResult &result, const QString &text)
{
    QLabel *label = result.Label;
    const int right = label->geometry().right();
    label->setText(text);
    label->resize(std::max(label->sizeHint().width(), label->width()), label->height());
    label->move(right - label->width() + 1, label->y());
    label->setAccessibleName(result.Name + QLatin1Char(' ') + text);
}

}  // namespace

TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    setFont(DialogFont(11));
    ui.setupUi(this);
    for (const TResult &result : Results()) {
        result.Label->setFont(DialogFont(32));
        ShowResult(result, result.Label->text());
    }
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(666, 250);
    move(66, 114);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    // Return and Enter press the focused button too, as Space does: what
    // people expect of a button with the focus (Qt leaves them to a dialog's
    // default button otherwise).
    for (QPushButton *button : {ui.Button1, ui.Button2})
        button->setAutoDefault(true);
    connect(ui.Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(ui.Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    // The keyboard starts on Start (tab order 0), not on the chart made before it.
    ui.Button1->setFocus();
    FormCreate();
}

// Idle, as after Stop, with a fresh run.
void TForm1::FormCreate()
{
    Button2Click();
    engine_.Reset();
}

void TForm1::Button1Click()
{
    Timer1->start();
    HandOver(ui.Button1, ui.Button2);
}

void TForm1::Button2Click()
{
    Timer1->stop();
    HandOver(ui.Button2, ui.Button1);
}

// Start and Stop take turns. The keyboard focus goes with them, so that Space
// and Enter reach the button that is enabled (instead of whatever comes next
// in the tab order when the focused button is disabled).
void TForm1::HandOver(QPushButton *from, QPushButton *to)
{
    const bool focused = from->hasFocus();
    from->setEnabled(false);
    to->setEnabled(true);
    if (focused)
        to->setFocus();
}

std::array<TForm1::TResult, 3> TForm1::Results() const
{
    return {{{ui.Label1, QStringLiteral("Percentage")},
             {ui.Label2, QStringLiteral("Triangles")},
             {ui.Label3, QStringLiteral("Valid trials")}}};
}

void TForm1::Timer1Timer()
{
    engine_.RunTrialBatch();
    const float percentage = engine_.Percentage();
    ui.Kymoline1->AddPoint(0, static_cast<int>(percentage), QString());
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const std::array<TResult, 3> results = Results();
    ShowResult(results[0], locale.toString(percentage, 'f', 4) + QLatin1Char('%'));
    ShowResult(results[1], QString::number(engine_.TriangleCount()));
    ShowResult(results[2], QString::number(engine_.TrialCount()));
    if (engine_.LimitReached())
        Button2Click();
}
