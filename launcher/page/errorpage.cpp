/*
 * Turns a load error into text and that text into an HTML page, with no state beyond a constant
 * message table. For a failed load, description() builds the foot line from message(),
 * failedLoadValues() arranges it with the URL and hints in placeholder order, and fromTemplate()
 * escapes the values and fills the page. A time-out takes timeoutValues() in place of the first
 * two steps. Apart from that, languageFile() and installedPageBaseUrl() only say where a
 * ready-made page and its resources are found.
 */
#include "page/errorpage.h"

#include "devicepaths/devicepaths.h"

#include <QCoreApplication>
#include <QHash>

namespace {

// Must equal the context given to QT_TRANSLATE_NOOP in the table, since a translation is looked up
// by context and source text together.
const char kContext[] = "WebPage";

QString tr(const char* text)
{
    return QCoreApplication::translate(kContext, text);
}

const QHash<int, const char*>& messageTable()
{
    // Built on the first call and kept. It holds source texts, not translations: message()
    // translates at each lookup, so a translator installed later still takes effect. Entries 3,
    // 201, 202, 203 and 302 contain %1, and description() lists the same codes to fill it; change
    // both together.
    static const QHash<int, const char*> table = {
        {1, QT_TRANSLATE_NOOP("WebPage", "Connection refused")},
        {2, QT_TRANSLATE_NOOP("WebPage", "Connection closed")},
        {3, QT_TRANSLATE_NOOP("WebPage", "Host %1 not found")},
        {4, QT_TRANSLATE_NOOP("WebPage", "Socket operation timed out")},
        {5, QT_TRANSLATE_NOOP("WebPage", "Operation canceled")},
        {6, QT_TRANSLATE_NOOP("WebPage", "SSL handshake failed")},
        {7, QT_TRANSLATE_NOOP("WebPage", "Temporary network failure")},
        {99, QT_TRANSLATE_NOOP("WebPage", "Network session error")},
        {101, QT_TRANSLATE_NOOP("WebPage", "Proxy error")},
        {102, QT_TRANSLATE_NOOP("WebPage", "Proxy error")},
        {103, QT_TRANSLATE_NOOP("WebPage", "Proxy error")},
        {104, QT_TRANSLATE_NOOP("WebPage", "Proxy error")},
        {105, QT_TRANSLATE_NOOP("WebPage", "Proxy error")},
        {199, QT_TRANSLATE_NOOP("WebPage", "Proxy error")},
        {201, QT_TRANSLATE_NOOP("WebPage", "Error opening %1: Permission denied")},
        {202, QT_TRANSLATE_NOOP("WebPage", "Cannot open %1: Path is a directory")},
        {203, QT_TRANSLATE_NOOP("WebPage", "Error opening %1: No such file or directory")},
        {204, QT_TRANSLATE_NOOP("WebPage", "Host requires authentication")},
        {205, QT_TRANSLATE_NOOP("WebPage", "Remote content error")},
        {299, QT_TRANSLATE_NOOP("WebPage", "Remote content error")},
        {301, QT_TRANSLATE_NOOP("WebPage", "Unknown protocol specified")},
        {302, QT_TRANSLATE_NOOP("WebPage", "Request for opening non-local file %1")},
        {399, QT_TRANSLATE_NOOP("WebPage", "Data corrupted")},
    };
    return table;
}

// The numbers follow the order of the value lists: title, shown URL, heading, two hints, the
// Reload button's URL, foot line. The percent sign in "150%;" is no placeholder because no digit
// follows it.
const char kTemplate[] =
    "<html><head><title>%1</title><style type=\"text/css\">"
    "body {background-color: #CCC; margin: 0; padding: 0;}"
    "#RootContainer {background: #fff;width: 35em;  min-width: 35em; padding: 1em;"
    "border: 2px solid threedshadow;-webkit-border-radius: 5px; margin-top: 5em;"
    "margin-left: auto; margin-right: auto;}#TitleText {font-size: 150%; font-weight: bold;}"
    "#MessageContainer {word-break: break-all;}</style></head><body>"
    "<div id=\"RootContainer\"><div id=\"TitleContainer\"><h1 id=\"TitleText\">!!!Unable to load requested page</h1></div>"
    "<div id=\"MessageContainer\"><p>Failed to load: %2 </p><h2>%3</h2><h4>%4 <br/> %5 </h4></div>"
    "<form><input type='button' value='Reload' onclick='location.assign(\"%6\");'/></form></div>"
    "<br/><br/><br/><br/><br/><br/><br/><br/><br/><br/><br/><br/><br/><br/><br/><br/><br/><br/><br/><br/><br/><br/><br/><br/>"
    "<h2>%7</h2></body></html>";

enum Domain { QtNetwork = 0, Http = 1, WebKit = 2 };

} // namespace

QString ErrorPage::message(int code)
{
    // An unknown code yields a null pointer, which must not reach tr(), and so an empty string.
    const char* text = messageTable().value(code, nullptr);
    return text ? tr(text) : QString();
}

QString ErrorPage::description(int domain, int code, const QUrl& failedUrl, int sslErrorCode)
{
    // Domain 0 and code 3 give "Type 0, Code 3". HTTP errors stop at this head, as the table's
    // codes are network codes and not HTTP statuses.
    const QString head = QString("%1 %2, %3 %4").arg(tr("Type")).arg(domain).arg(tr("Code")).arg(code);
    if (domain == Http)
        return head;
    if (domain == WebKit)
        return QString("%1 - %2").arg(head, tr("Internal WebKit error"));
    // An SSL error code of 11 gives "Type 0, Code 6, SSL Error Code 11 - SSL handshake failed".
    if (code == 6)
        return QString("%1, %2 %3 - %4").arg(head, tr("SSL Error Code")).arg(sslErrorCode).arg(message(code));
    QString text = message(code);
    // Host lookup failures name just the host, file errors the whole URL. For host example.org the
    // result is "Type 0, Code 3 - Host example.org not found"; a code without a message leaves
    // nothing after the dash.
    if (code == 3)
        text = text.arg(failedUrl.host());
    else if (code == 201 || code == 202 || code == 203 || code == 302)
        text = text.arg(failedUrl.toString());
    return QString("%1 - %2").arg(head, text);
}

QString ErrorPage::escapeHtml(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    // Each source character is replaced once, so the ampersand of a new entity is not escaped
    // again: "a<b" becomes "a&lt;b". Text that is already escaped would be escaped twice, so
    // callers pass it raw.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

QString ErrorPage::encodedUrl(const QUrl& url)
{
    // The encoded form is plain ASCII with percent escapes, so Latin-1 loses nothing.
    return QString::fromLatin1(url.toEncoded());
}

QString ErrorPage::fromTemplate(const QStringList& values)
{
    // QString::arg with several arguments replaces every placeholder in one pass, so a value
    // holding "%3" stays as it is.
    QStringList escaped;
    // value(i) returns an empty string past the end of the list, so a short list leaves blanks and
    // values after the seventh are ignored.
    for (int i = 0; i < 7; ++i)
        escaped << escapeHtml(values.value(i));
    return QString::fromLatin1(kTemplate)
        .arg(escaped[0], escaped[1], escaped[2], escaped[3], escaped[4], escaped[5], escaped[6]);
}

QStringList ErrorPage::failedLoadValues(const QUrl& failedUrl, const QString& description)
{
    // The URL appears twice: second as visible text, sixth as the target of the Reload button.
    return {tr("Unable to load"), encodedUrl(failedUrl), tr("Try one of these options:"),
            tr("Try reloading webpage later."), tr("Press Exit key to close window."), encodedUrl(failedUrl),
            description};
}

QStringList ErrorPage::timeoutValues(const QUrl& url)
{
    return {tr("Unable to load"), encodedUrl(url), tr("Try one of these options:"),
            tr("Try reloading webpage later."), tr("Return to previous page."), encodedUrl(url), QString()};
}

QString ErrorPage::languageFile(const QString& languageCode)
{
    // Only the first three letters count and case matters. An empty or unlisted code gets the
    // English page.
    const QString code = languageCode.left(3);
    if (code == "spa")
        return "error_page/spa.html";
    if (code == "por")
        return "error_page/por.html";
    return "error_page/eng.html";
}

QUrl ErrorPage::installedPageBaseUrl()
{
    // Relative links and images in an installed page resolve against this directory.
    return QUrl::fromLocalFile(QString::fromStdString(yvk::devicePath("/applications/YVK/images/")));
}
