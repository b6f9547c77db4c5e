#pragma once

class QWidget;

namespace Kymoline {

// Lets assistive technology read charts through their accessible interface.
// Installed once a process, on the first chart; it serves charts only, and
// every other object keeps Qt's own interface.
void InstallChartAccessibility();

// What changed, as a screen reader hears of it: a channel that appeared or
// was hidden or shown, channels cleared, the window moved (the description
// says how far back it stands). Values are read on demand: a chart that
// announced every point would drown its user. Nothing is said while no
// assistive technology listens.
enum class TChartChange { ChannelMade, ChannelToggled, Cleared, WindowMoved };
void Announce(QWidget *chart, TChartChange change, int channel = -1);

}  // namespace Kymoline
