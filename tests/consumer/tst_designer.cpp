// The installed Qt Designer plugin, loaded as Designer loads it: it offers
// TKymoline from uKymoline.h, creates the chart, and every published property
// has a type Designer's property editor edits and takes the values it writes.
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <QImage>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QTest>

class TestDesigner : public QObject {
    Q_OBJECT

    QPluginLoader loader_{QStringLiteral(KYMOLINE_DESIGNER_PLUGIN)};
    QDesignerCustomWidgetInterface *plugin_ = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY2(loader_.load(), qPrintable(loader_.errorString()));
        plugin_ = qobject_cast<QDesignerCustomWidgetInterface *>(loader_.instance());
        QVERIFY(plugin_);
        plugin_->initialize(nullptr);
        QVERIFY(plugin_->isInitialized());
    }

    void offersTheChart()
    {
        QCOMPARE(plugin_->name(), QStringLiteral("TKymoline"));
        QCOMPARE(plugin_->includeFile(), QStringLiteral("uKymoline.h"));
        QVERIFY(!plugin_->isContainer());
        QVERIFY(plugin_->domXml().contains(QStringLiteral("class=\"TKymoline\"")));
        QWidget form;
        QWidget *chart = plugin_->createWidget(&form);
        QVERIFY(chart);
        QCOMPARE(chart->parentWidget(), &form);
        // Designer warns of a widget whose class is not the one offered.
        QCOMPARE(chart->metaObject()->className(), "TKymoline");
    }

    // Designer writes a property through setProperty with a value of the
    // type its editor has for the property (uint, int, bool, string, enum).
    void propertiesAsDesignerWritesThem_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("ColorBackground") << QByteArray("ColorBackground") << QVariant(uint(0x800000));
        QTest::newRow("ColorGrid") << QByteArray("ColorGrid") << QVariant(uint(0xFFFFFF));
        QTest::newRow("HGridCount") << QByteArray("HGridCount") << QVariant(uint(7));
        QTest::newRow("HTickCount") << QByteArray("HTickCount") << QVariant(uint(25));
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
        QWidget *chart = plugin_->createWidget(&form);
        const QMetaObject *meta = chart->metaObject();
        const QMetaProperty published = meta->property(meta->indexOfProperty(property));
        QVERIFY(published.isValid());
        QVERIFY(published.isWritable() && published.isDesignable());
        const int type = published.metaType().id();
        const QList<int> editable{QMetaType::Int, QMetaType::UInt, QMetaType::Bool, QMetaType::QString};
        QVERIFY2(published.isEnumType() || editable.contains(type), published.metaType().name());
        QVERIFY(chart->setProperty(property, value));
        if (published.isEnumType())
            QCOMPARE(chart->property(property).toInt(), value.toInt());
        else
            QCOMPARE(chart->property(property).toString(), value.toString());
    }

    // A background written as Designer writes it shows in the chart's picture.
    void writtenColourShows()
    {
        QWidget form;
        form.resize(120, 80);
        QWidget *chart = plugin_->createWidget(&form);
        chart->setProperty("ColorBackground", QVariant(uint(0x800000)));  // navy, 0x00BBGGRR
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(chart->grab().toImage().pixel(3, 3), qRgb(0, 0, 0x80));
    }
};

QTEST_MAIN(TestDesigner)
#include "tst_designer.moc"
