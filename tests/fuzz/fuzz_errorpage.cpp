// The error page: its description of a failed load and the template filled with values a page
// or a server chose. No value may add markup: the page keeps the template's own tags only.
#include "page/errorpage.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const int domain = data[0] % 4;
    const int code = data[1] | (data[2] << 8);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 3), static_cast<int>(size - 3));
    const QUrl url(text.section('\n', 0, 0));
    const QString description = ErrorPage::description(domain, code % 1000, url, code);

    static const int templateTags = ErrorPage::fromTemplate(QStringList()).count('<');
    for (const QStringList& values :
         {ErrorPage::failedLoadValues(url, description), ErrorPage::timeoutValues(url), text.split('\n')}) {
        const QString page = ErrorPage::fromTemplate(values);
        if (page.count('<') != templateTags)
            std::abort();
    }
    ErrorPage::languageFile(text);
    return 0;
}
