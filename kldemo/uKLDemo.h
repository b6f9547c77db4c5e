#pragma once

#include "UpDown.h"
#include "ui_uKLDemo.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <random>

// The demo's window: on every tick of Timer1 the four track bars are fed as
// channels 0-3 into the chart (a thumb at the top gives 100). The up-down
// sets the interval, "Go at intervals:" pauses the ticks, and "Randomize"
// moves the thumbs on every tick.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);

    void CheckBox1Click();
    void UpDown1Click(TUpDown::TUDBtnType Button);
    void Panel2Resize();
    void Timer1Timer();

    Ui::TForm1 ui;
    QTimer *Timer1 = nullptr;  // interval 250 ms, running from the start

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void AlignPanel3();
    std::array<QSlider *, 4> TrackBars() const;  // in channel order
    static QString ChannelCaption(int channel);  // "Track Bar 1" for channel 0

    // Never reseeded: every run moves the thumbs through the same sequence.
    std::mt19937 random_;
};
