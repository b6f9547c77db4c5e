#pragma once

#include "TrialEngine.h"
#include "ui_Unit1.h"

#include <QTimer>
#include <array>
#include <QWidget>

// Trisplit's window: Start and Stop drive a 200 ms timer; each tick runs a
// batch of trials, shows the running percentage and the two counts, and plots
// the percentage on the chart.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);

    TTrialEngine &Engine() { return engine_; }

    // The three result labels (percentage, triangles, valid trials), each with
    // what it shows.
    struct TResult {
        QLabel *Label;
        QString Name;
    };
    std::array<TResult, 3> Results() const;

    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Timer1Timer();

    Ui::TForm1 ui;
    QTimer *Timer1 = nullptr;  // interval 200 ms

private:
    void HandOver(QPushButton *from, QPushButton *to);

    TTrialEngine engine_;
};
