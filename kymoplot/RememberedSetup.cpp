/*
 * Turns a window setup into per-source QSettings entries and back. Save and Load open the same
 * user-scope store and enter the same group, so a key must be spelled and typed alike in both.
 * Lanes are kept as a settings array, one element per lane, with a range only where the lane has
 * one. Load reports nothing: a missing entry leaves its field at the default.
 */
#include "RememberedSetup.h"

#include <QSettings>
#include <QUrl>
#include <cmath>

namespace Kymoplot {

namespace {

// A group of its own per source; its address's slashes and colons kept
// out of QSettings' key syntax.
QString Group(const QString &source)
{
    // "a/b:1" becomes "a%2Fb%3A1": one group below "sources", not a nest of them.
    return QStringLiteral("sources/") + QString::fromLatin1(QUrl::toPercentEncoding(source));
}

}  // namespace

TRememberedSetup TRememberedSetup::Load(const QString &source)
{
    TRememberedSetup setup;
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("kymoplot"), QStringLiteral("kymoplot"));
    settings.beginGroup(Group(source));
    setup.WindowSize = settings.value(QStringLiteral("size")).toSize();
    setup.Statistics = settings.value(QStringLiteral("statistics"), false).toBool();
    setup.Console = settings.value(QStringLiteral("console"), false).toBool();
    setup.Sent = settings.value(QStringLiteral("sent")).toStringList();
    // Zero when no array was kept, so the loop does not run and Lanes stays empty.
    const int lanes = settings.beginReadArray(QStringLiteral("lanes"));
    for (int lane = 0; lane < lanes; ++lane) {
        settings.setArrayIndex(lane);
        TLaneRule rule;
        for (const QString &member : settings.value(QStringLiteral("channels")).toStringList())
            if (!member.isEmpty())
                rule.Members.push_back(member.toStdString());
        // Each flag turns false for a missing key as well as for text that is no number.
        bool minRead = false, maxRead = false;
        const double min = settings.value(QStringLiteral("min")).toDouble(&minRead);
        const double max = settings.value(QStringLiteral("max")).toDouble(&maxRead);
        // A range only when whole and in order: a file edited by hand cannot start a wrong one.
        if (minRead && maxRead && std::isfinite(min) && std::isfinite(max) && min < max) {
            rule.Min = min;
            rule.Max = max;
        }
        // A lane left without a name is dropped, so the setup may hold fewer lanes than the array.
        if (!rule.Members.empty())
            setup.Lanes.push_back(std::move(rule));
    }
    settings.endArray();
    return setup;
}

void TRememberedSetup::Save(const QString &source) const
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("kymoplot"), QStringLiteral("kymoplot"));
    // Clears what this save does not write again: the size when it is invalid, lanes beyond a now
    // shorter list, and the min and max of a lane that lost its range.
    settings.remove(Group(source));
    settings.beginGroup(Group(source));
    if (WindowSize.isValid())
        settings.setValue(QStringLiteral("size"), WindowSize);
    settings.setValue(QStringLiteral("statistics"), Statistics);
    settings.setValue(QStringLiteral("console"), Console);
    settings.setValue(QStringLiteral("sent"), Sent);
    settings.beginWriteArray(QStringLiteral("lanes"), int(Lanes.size()));
    for (int lane = 0; lane < int(Lanes.size()); ++lane) {
        settings.setArrayIndex(lane);
        QStringList members;
        for (const std::string &member : Lanes[std::size_t(lane)].Members)
            members << QString::fromStdString(member);
        settings.setValue(QStringLiteral("channels"), members);
        // Max is read on the strength of Min alone, so a rule must hold both or neither, as Load
        // sets them.
        if (Lanes[std::size_t(lane)].Min) {
            settings.setValue(QStringLiteral("min"), *Lanes[std::size_t(lane)].Min);
            settings.setValue(QStringLiteral("max"), *Lanes[std::size_t(lane)].Max);
        }
    }
    settings.endArray();
    settings.endGroup();
    settings.sync();
}

}  // namespace Kymoplot
