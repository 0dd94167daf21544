/*
 * A text view for downloaded pages: it never follows links and answers every resource request with
 * nothing, so only the page text is drawn.
 */
#include "currency/ui/PageView.h"

PageView::PageView(QWidget *parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

void PageView::showPage(const QString &text)
{
    // mightBeRichText looks only at the start of the text; the "<html" search also catches pages
    // that begin with plain text.
    if (Qt::mightBeRichText(text) || text.contains(QLatin1String("<html"), Qt::CaseInsensitive))
        setHtml(text);
    else
        setPlainText(text);
}

QVariant PageView::loadResource(int, const QUrl &)
{
    return {};
}
