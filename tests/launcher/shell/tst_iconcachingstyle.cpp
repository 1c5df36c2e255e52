// The application style keeps the standard icons it made, so a new window's page actions cost no
// image decoding, and keeps the look of the style it stands in for.
#include "shell/iconcachingstyle.h"

#include <QAction>
#include <QApplication>
#include <QStyleOption>
#include <QTest>
#include <QWebPage>

class TestIconCachingStyle : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_styleKey = QApplication::style()->objectName();
        QApplication::setStyle(new IconCachingStyle(m_styleKey));
    }

    void pageActionsOfEveryPageShareTheIcons()
    {
        QWebPage first;
        QWebPage second;
        for (QWebPage::WebAction action : {QWebPage::Back, QWebPage::Forward, QWebPage::Reload, QWebPage::Stop}) {
            const QIcon icon = first.action(action)->icon();
            QVERIFY2(!icon.isNull(), qPrintable(QString::number(action)));
            QCOMPARE(second.action(action)->icon().cacheKey(), icon.cacheKey());
        }
    }

    void iconsFollowTheLayoutDirection()
    {
        QStyle* style = QApplication::style();
        const qint64 leftToRight = style->standardIcon(QStyle::SP_ArrowBack).cacheKey();
        QApplication::setLayoutDirection(Qt::RightToLeft);
        const qint64 rightToLeft = style->standardIcon(QStyle::SP_ArrowBack).cacheKey();
        QApplication::setLayoutDirection(Qt::LeftToRight);
        QVERIFY(rightToLeft != leftToRight);
        QCOMPARE(style->standardIcon(QStyle::SP_ArrowBack).cacheKey(), leftToRight);
    }

    void iconsAskedWithAnOptionAreMadeForIt()
    {
        QStyleOption option;
        option.direction = Qt::RightToLeft;
        QStyle* style = QApplication::style();
        QVERIFY(style->standardIcon(QStyle::SP_ArrowBack, &option).cacheKey()
                != style->standardIcon(QStyle::SP_ArrowBack).cacheKey());
    }

    void keepsTheLookOfItsStyle()
    {
        QCOMPARE(qobject_cast<QProxyStyle*>(QApplication::style())->baseStyle()->objectName(), m_styleKey);
    }

private:
    QString m_styleKey;
};

QTEST_MAIN(TestIconCachingStyle)
#include "tst_iconcachingstyle.moc"
