// Web attributes by platform number: each number the stock engine knows switches exactly its
// stock attribute; the platform's own numbers are kept per settings object.
#include "toolkit/webattributes.h"

#include <QTest>
#include <QWebPage>
#include <QWebSettings>

namespace {
using P = PlatformWebAttribute;

// Every stock attribute's value, to see which ones a change touched.
QList<bool> stockValues(const QWebSettings* settings)
{
    // Values are appended in enum order from 0, so an attribute's number is also its index in the
    // list, which lets a test change one entry of a copy.
    QList<bool> values;
    for (int a = 0; a <= QWebSettings::ErrorPageEnabled; ++a)
        values.append(settings->testAttribute(static_cast<QWebSettings::WebAttribute>(a)));
    return values;
}
} // namespace

class WebAttributesTest : public QObject
{
    Q_OBJECT

private slots:
    void numberSwitchesItsStockAttribute_data();
    void numberSwitchesItsStockAttribute();
    void platformOwnAttributesAreKeptPerSettings_data();
    void platformOwnAttributesAreKeptPerSettings();
};

void WebAttributesTest::numberSwitchesItsStockAttribute_data()
{
    // Both columns are plain int, so the enum needs no registration with Qt's meta-type system;
    // the test casts the values back.
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("stock");
    // The two numberings are independent, so the pairs are written out rather than computed.
    const QList<QPair<int, QWebSettings::WebAttribute>> table = {
        {0, QWebSettings::AutoLoadImages},
        {3, QWebSettings::PluginsEnabled},
        {5, QWebSettings::JavascriptCanOpenWindows},
        {7, QWebSettings::DeveloperExtrasEnabled},
        {9, QWebSettings::ZoomTextOnly},
        {11, QWebSettings::OfflineStorageDatabaseEnabled},
        {12, QWebSettings::OfflineWebApplicationCacheEnabled},
        {13, QWebSettings::LocalStorageEnabled},
        {14, QWebSettings::LocalContentCanAccessRemoteUrls},
        {17, QWebSettings::AcceleratedCompositingEnabled},
        {19, QWebSettings::SpatialNavigationEnabled},
        {21, QWebSettings::TiledBackingStoreEnabled},
        {22, QWebSettings::FrameFlatteningEnabled},
        {24, QWebSettings::JavascriptCanCloseWindows},
        {26, QWebSettings::WebGLEnabled},
    };
    for (const auto& row : table)
        QTest::addRow("%d", row.first) << row.first << int(row.second);
}

void WebAttributesTest::numberSwitchesItsStockAttribute()
{
    QFETCH(int, number);
    QFETCH(int, stock);
    QWebPage page;
    QWebSettings* settings = page.settings();
    const auto attribute = static_cast<P>(number);
    const auto stockAttribute = static_cast<QWebSettings::WebAttribute>(stock);

    // Setting it on and then off guarantees at least one real change, whatever the attribute's
    // default is.
    for (bool on : {true, false}) {
        // Taken afresh before each change with just one entry replaced, so comparing the whole
        // list afterwards also reveals a neighbouring attribute switched by mistake.
        QList<bool> expected = stockValues(settings);
        expected[stock] = on;
        setPlatformAttribute(settings, attribute, on);
        QCOMPARE(stockValues(settings), expected);
        QCOMPARE(settings->testAttribute(stockAttribute), on);
        QCOMPARE(platformAttribute(settings, attribute), on);
    }

    // The global form acts on the global settings, which pages without their own value follow.
    const bool before = QWebSettings::globalSettings()->testAttribute(stockAttribute);
    // Inverting the present value makes the change visible for either default. It is put back at
    // the end because the global settings are shared with the rows that follow.
    setGlobalPlatformAttribute(attribute, !before);
    QCOMPARE(QWebSettings::globalSettings()->testAttribute(stockAttribute), !before);
    QCOMPARE(globalPlatformAttribute(attribute), !before);
    setGlobalPlatformAttribute(attribute, before);
}

// None of these numbers is in the stock table above, so they have no stock attribute to switch.
void WebAttributesTest::platformOwnAttributesAreKeptPerSettings_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("25") << 25;
    QTest::newRow("30") << 30;
    QTest::newRow("33") << 33;
}

void WebAttributesTest::platformOwnAttributesAreKeptPerSettings()
{
    QFETCH(int, number);
    const auto attribute = static_cast<P>(number);
    QWebPage first;
    QWebPage second;
    const QList<bool> stockBefore = stockValues(first.settings());

    setPlatformAttribute(first.settings(), attribute, true);
    QVERIFY(platformAttribute(first.settings(), attribute));
    // The second page holds no value of its own and the global one is still unset, so it reads
    // false.
    QVERIFY(!platformAttribute(second.settings(), attribute));
    // Setting one of these numbers must leave all stock attributes as they were.
    QCOMPARE(stockValues(first.settings()), stockBefore);

    // Pages follow the global value unless they hold their own.
    setGlobalPlatformAttribute(attribute, true);
    QVERIFY(globalPlatformAttribute(attribute));
    QVERIFY(platformAttribute(second.settings(), attribute));
    // An explicit false differs from no value at all: it wins over the global true.
    setPlatformAttribute(second.settings(), attribute, false);
    QVERIFY(!platformAttribute(second.settings(), attribute));
    // Needed for the check on the later page below, which would otherwise read true from the
    // global value.
    setGlobalPlatformAttribute(attribute, false);

    // A value dies with its settings object: a later page starts from the default.
    auto* shortLived = new QWebPage;
    setPlatformAttribute(shortLived->settings(), attribute, true);
    delete shortLived;
    // The new settings object may be given the address of the deleted one, so a value still
    // remembered by address would show up here.
    QWebPage later;
    QVERIFY(!platformAttribute(later.settings(), attribute));

    // With null settings, setting does nothing and reading gives false.
    setPlatformAttribute(nullptr, attribute, true);
    QVERIFY(!platformAttribute(nullptr, attribute));
}

// Creates the application object, which has to exist before any QWebPage is constructed.
QTEST_MAIN(WebAttributesTest)
#include "webattributes_test.moc"
