// The error page's texts and template, without the engine (the pages' tests load real ones).
#include "page/errorpage.h"

#include <QtTest>

class tst_ErrorPage : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the four inputs of ErrorPage::description() and the exact text expected;
    // descriptions() runs once for each row.
    void descriptions_data()
    {
        QTest::addColumn<int>("domain");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("sslCode");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused") << 0 << 1 << "http://127.0.0.1:9/" << 0 << "Type 0, Code 1 - Connection refused";
        QTest::newRow("unknown host") << 0 << 3 << "http://nowhere.invalid/x" << 0
                                      << "Type 0, Code 3 - Host nowhere.invalid not found";
        // Only this row has a non-zero SSL code, and only its text names one; the zeros in the
        // other rows leave that part out.
        QTest::newRow("ssl") << 0 << 6 << "https://h/" << 11 << "Type 0, Code 6, SSL Error Code 11 - SSL handshake failed";
        QTest::newRow("missing file") << 0 << 203 << "file:///no/such" << 0
                                      << "Type 0, Code 203 - Error opening file:///no/such: No such file or directory";
        // A type 0 code without a text keeps the dash and ends in a trailing space, while the http
        // row below stops right after the code.
        QTest::newRow("not in the table") << 0 << 206 << "http://h/" << 0 << "Type 0, Code 206 - ";
        QTest::newRow("http") << 1 << 404 << "http://h/" << 0 << "Type 1, Code 404";
        QTest::newRow("engine") << 2 << 102 << "http://h/" << 0 << "Type 2, Code 102 - Internal WebKit error";
    }

    void descriptions()
    {
        QFETCH(int, domain);
        QFETCH(int, code);
        QFETCH(QString, url);
        QFETCH(int, sslCode);
        QFETCH(QString, text);
        QCOMPARE(ErrorPage::description(domain, code, QUrl(url), sslCode), text);
    }

    void tableHoldsItsEntries()
    {
        for (int code : {1, 2, 3, 4, 5, 6, 7, 99, 101, 102, 103, 104, 105, 199, 201, 202, 203, 204, 205, 299, 301, 302, 399})
            QVERIFY2(!ErrorPage::message(code).isEmpty(), qPrintable(QString::number(code)));
        QCOMPARE(ErrorPage::message(105), QString("Proxy error"));
        QVERIFY(ErrorPage::message(0).isEmpty());
    }

    void valuesAreEscapedAndFilledOnce()
    {
        // The values themselves contain place markers. If the page were filled in several passes,
        // a later pass would replace the "%3" that came in with the third value; filled once, both
        // "%3 stays" and the last value "%1" reach the page as they are.
        const QString page = ErrorPage::fromTemplate({"t", "<b>&\"'", "%3 stays", "x", "y", "z", "%1"});
        QVERIFY(page.contains("Failed to load: &lt;b&gt;&amp;&quot;&#39; </p>"));
        QVERIFY(page.contains("<h2>%3 stays</h2>"));
        QVERIFY(page.contains("<h2>%1</h2></body></html>"));
        QVERIFY(page.contains("font-size: 150%;"));
        QCOMPARE(page.count("<br/>"), 25);
    }

    void hostileUrlCannotLeaveTheReloadHandler()
    {
        // The URL mixes both kinds of quotes, angle brackets, a backslash and a piece of script,
        // each able to end the string or the attribute it is written into.
        const QUrl url(QString("http://h/a\"b'c<d>e\\f');alert(1);//"));
        const QStringList values = ErrorPage::failedLoadValues(url, "d");
        const QString page = ErrorPage::fromTemplate(values);
        const int start = page.indexOf("onclick='");
        QVERIFY(start > 0);
        // "onclick='" has 9 characters, so the handler starts at start + 9 and runs to the next
        // single quote. A raw single quote from the URL would end it early, and the endsWith check
        // would fail.
        const int end = page.indexOf('\'', start + 9);
        const QString handler = page.mid(start + 9, end - start - 9);
        QVERIFY2(handler.startsWith("location.assign(\"") && handler.endsWith("\");"), qPrintable(handler));
        // The opening part, location.assign(", is 17 characters and the closing part is 3, so
        // dropping 20 leaves just the URL, which may hold no double quote.
        QVERIFY(!handler.mid(17, handler.size() - 20).contains('"'));
        QVERIFY(!page.contains("<d>"));
    }

    void languageFiles_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("file");
        QTest::newRow("spanish") << "spa" << "error_page/spa.html";
        // The first three letters choose the file, so "portuguese" gives por.html.
        QTest::newRow("portuguese, longer code") << "portuguese" << "error_page/por.html";
        QTest::newRow("french falls back to english") << "fre" << "error_page/eng.html";
        QTest::newRow("none") << "" << "error_page/eng.html";
    }

    void languageFiles()
    {
        QFETCH(QString, code);
        QFETCH(QString, file);
        QCOMPARE(ErrorPage::languageFile(code), file);
    }
};

// No application object is created, so the tests here must not need an event loop or widgets.
QTEST_APPLESS_MAIN(tst_ErrorPage)
#include "tst_errorpage.moc"
