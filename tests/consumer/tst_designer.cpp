// The installed Qt Designer plugin, loaded as Designer loads it: it offers
// both editions, each with an icon, placed by the form (no alignment); every
// published property has a type Designer's property editor edits, takes the
// values it writes, and refuses out-of-range ones without raising.
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <QColor>
#include <QImage>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QTest>
#include <climits>

class TestDesigner : public QObject {
    Q_OBJECT

    QPluginLoader loader_{QStringLiteral(KYMOLINE_DESIGNER_PLUGIN)};
    QList<QDesignerCustomWidgetInterface *> widgets_;

    QDesignerCustomWidgetInterface *Entry(const QString &name) const
    {
        for (QDesignerCustomWidgetInterface *widget : widgets_)
            if (widget->name() == name)
                return widget;
        return nullptr;
    }

    static void EntryRows()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("include");
        QTest::newRow("full") << QStringLiteral("TKymoline") << QStringLiteral("uKymoline.h");
        QTest::newRow("direct") << QStringLiteral("TDirectKymoline") << QStringLiteral("kymoline/direct/uKymoline.h");
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(loader_.load(), qPrintable(loader_.errorString()));
        auto *collection = qobject_cast<QDesignerCustomWidgetCollectionInterface *>(loader_.instance());
        QVERIFY(collection);
        widgets_ = collection->customWidgets();
        QCOMPARE(widgets_.size(), 2);
        for (QDesignerCustomWidgetInterface *widget : widgets_) {
            widget->initialize(nullptr);
            QVERIFY(widget->isInitialized());
        }
    }

    void offersTheChart_data() { EntryRows(); }
    void offersTheChart()
    {
        QFETCH(QString, name);
        QFETCH(QString, include);
        QDesignerCustomWidgetInterface *entry = Entry(name);
        QVERIFY(entry);
        QCOMPARE(entry->includeFile(), include);
        QVERIFY(!entry->isContainer());
        QVERIFY(!entry->icon().isNull());
        QVERIFY(entry->domXml().contains(QStringLiteral("class=\"%1\"").arg(name)));
        QVERIFY(entry->domXml().contains(QStringLiteral("<enum>Kymoline::TGraphicControl::alNone</enum>")));
        QWidget form;
        form.resize(400, 300);
        QWidget *chart = entry->createWidget(&form);
        QVERIFY(chart);
        QCOMPARE(chart->parentWidget(), &form);
        // Designer warns of a widget whose class is not the one offered.
        QCOMPARE(chart->metaObject()->className(), name);
        // Placed by the form, with the size a new chart takes there.
        QCOMPARE(chart->property("Align").toInt(), 0);
        QVERIFY(chart->sizeHint().width() >= 200 && chart->sizeHint().height() >= 100);
        chart->setGeometry(10, 20, 200, 100);
        form.show();
        form.resize(500, 400);
        QCoreApplication::processEvents();
        QCOMPARE(chart->geometry(), QRect(10, 20, 200, 100));
    }

    // Designer writes a property through setProperty with a value of the
    // type its editor has for the property.
    void propertiesAsDesignerWritesThem_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("ColorBackground") << QByteArray("ColorBackground") << QVariant(QColor(0, 0, 0x80));
        QTest::newRow("ColorGrid") << QByteArray("ColorGrid") << QVariant(QColor(Qt::white));
        QTest::newRow("HGridCount") << QByteArray("HGridCount") << QVariant(7);
        QTest::newRow("HTickCount") << QByteArray("HTickCount") << QVariant(25);
        QTest::newRow("HistoryLength") << QByteArray("HistoryLength") << QVariant(5000);
        QTest::newRow("Min") << QByteArray("Min") << QVariant(-20);
        QTest::newRow("Max") << QByteArray("Max") << QVariant(300);
        QTest::newRow("Align (alCustom)") << QByteArray("Align") << QVariant(6);
        QTest::newRow("Hint") << QByteArray("Hint") << QVariant(QStringLiteral("Pressure"));
        QTest::newRow("ShowHint") << QByteArray("ShowHint") << QVariant(false);
        QTest::newRow("AppendValueToHint") << QByteArray("AppendValueToHint") << QVariant(true);
    }
    void propertiesAsDesignerWritesThem()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QWidget form;
        QWidget *chart = Entry(QStringLiteral("TKymoline"))->createWidget(&form);
        const QMetaObject *meta = chart->metaObject();
        const QMetaProperty published = meta->property(meta->indexOfProperty(property));
        QVERIFY(published.isValid());
        QVERIFY(published.isWritable() && published.isDesignable());
        const int type = published.metaType().id();
        const QList<int> editable{QMetaType::Int, QMetaType::Bool, QMetaType::QString, QMetaType::QColor};
        QVERIFY2(published.isEnumType() || editable.contains(type), published.metaType().name());
        QVERIFY(chart->setProperty(property, value));
        if (published.isEnumType())
            QCOMPARE(chart->property(property).toInt(), value.toInt());
        else
            QCOMPARE(chart->property(property), value);
    }

    // Every property of the chart's own, written as a property editor or a
    // script might with values far out of range: nothing raises (an escaping
    // exception would end Designer and its unsaved form), and each write is
    // taken whole or changes nothing.
    void outOfRangeWritesOfEveryProperty_data() { EntryRows(); }
    void outOfRangeWritesOfEveryProperty()
    {
        QFETCH(QString, name);
        QWidget form;
        form.resize(300, 200);
        QWidget *chart = Entry(name)->createWidget(&form);
        form.show();
        const QMetaObject *meta = chart->metaObject();
        const QList<QVariant> ints{INT_MIN, -1, 0, 1, 255, 256, 300, 1000000, 1000001, INT_MAX};
        const QList<QVariant> colours{QColor(), QColor(Qt::red), QColor::fromRgba64(1, 2, 3, 0)};
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg)
                warnings << text;
        });
        int refused = 0;
        for (int i = QWidget::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!property.isWritable())
                continue;
            QList<QVariant> values;
            if (property.isEnumType())
                values = {-1, 99, INT_MAX, 0};
            else if (property.metaType().id() == QMetaType::Int)
                values = ints;
            else if (property.metaType().id() == QMetaType::QColor)
                values = colours;
            else if (property.metaType().id() == QMetaType::Bool)
                values = {true, false};
            else
                values = {QString(2000, QLatin1Char('x')), QString()};
            for (const QVariant &value : values) {
                const QVariant before = property.read(chart);
                const qsizetype warned = warnings.size();
                property.write(chart, value);
                const QVariant after = property.read(chart);
                // ScrollBack is the one that clamps: it keeps the window in the history.
                const bool counted = property.metaType().id() == QMetaType::Int && !property.isEnumType() &&
                                     qstrcmp(property.name(), "ScrollBack") != 0;
                if (counted && after != before)
                    QCOMPARE(after, value);
                if (counted && after == before && value != before) {
                    ++refused;  // said so, with the property's name
                    QVERIFY(warnings.size() > warned);
                    QVERIFY2(warnings.last().contains(QLatin1String(property.name())), qPrintable(warnings.last()));
                }
                QCoreApplication::processEvents();  // and the chart paints what it took
            }
        }
        qInstallMessageHandler(previous);
        QVERIFY(refused > 0);
        QCOMPARE(chart->property("HTickCount").toInt(), 255);  // the last in range, not INT_MAX & 0xFF
        QCOMPARE(chart->property("HGridCount").toInt(), 255);
        QCOMPARE(chart->property("HistoryLength").toInt(), 1000000);
    }

    // A background written as Designer writes it shows in the chart's picture.
    void writtenColourShows()
    {
        QWidget form;
        form.resize(120, 80);
        QWidget *chart = Entry(QStringLiteral("TKymoline"))->createWidget(&form);
        chart->setProperty("ColorBackground", QColor(0, 0, 0x80));
        chart->setGeometry(0, 0, 120, 80);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(chart->grab().toImage().pixel(3, 3), qRgb(0, 0, 0x80));
    }
};

QTEST_MAIN(TestDesigner)
#include "tst_designer.moc"
