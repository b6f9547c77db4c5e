#pragma once

// Both editions of the chart, for tests that run the same checks on each.
#include <kymoline/DirectKymoline.h>
#include <kymoline/FullKymoline.h>

#include <QTest>
#include <functional>

using namespace Kymoline;

struct TEdition {
    const char *Name;
    std::function<TCustomKymoline *(QWidget *owner)> Make;
    std::function<int(const TCustomKymoline *chart, int value)> ValueToY;
};

inline const TEdition Editions[] = {
    {"full", [](QWidget *owner) -> TCustomKymoline * { return new TFullKymoline(owner); },
     [](const TCustomKymoline *chart, int value) { return static_cast<const TFullKymoline *>(chart)->ValueToY(value); }},
    {"direct", [](QWidget *owner) -> TCustomKymoline * { return new TDirectKymoline(owner); },
     [](const TCustomKymoline *chart, int value) { return static_cast<const TDirectKymoline *>(chart)->ValueToY(value); }},
};

// A data column "edition", a row per edition.
inline void EditionRows()
{
    QTest::addColumn<int>("edition");
    for (int i = 0; i < int(std::size(Editions)); ++i)
        QTest::newRow(Editions[i].Name) << i;
}

// Each edition twice, with a bool column: true in the row named
// "<edition>, <yes>", false in "<edition>, <no>".
inline void EditionRows(const char *column, const char *yes, const char *no)
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<bool>(column);
    for (int i = 0; i < int(std::size(Editions)); ++i) {
        QTest::addRow("%s, %s", Editions[i].Name, yes) << i << true;
        QTest::addRow("%s, %s", Editions[i].Name, no) << i << false;
    }
}

// The edition of the data row under test.
inline const TEdition &EditionOfRow()
{
    QFETCH(int, edition);
    return Editions[edition];
}

inline bool IsFull(const TEdition &edition)
{
    return &edition == &Editions[0];
}
