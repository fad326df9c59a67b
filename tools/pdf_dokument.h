#pragma once
// The page layout of the generated help documents: HTML set on A4 with 20 mm
// margins in Liberation Sans 10.5 pt, a heading never alone at the foot of a
// page, written to "<ziel>.neu" and renamed onto `ziel` only when complete.
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPdfWriter>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>

// A heading whose next block (its text, or the first cell of its table)
// starts on a later page begins that page itself. QTextDocument knows only
// forced page breaks, so the paged layout is read and a break set before
// each such heading, from the top down: a break moves only what follows.
inline void Ueberschriften_beim_Text_halten(QTextDocument& dokument) {
  const qreal seite = dokument.pageSize().height();
  if (seite <= 0) return;
  QAbstractTextDocumentLayout* layout = dokument.documentLayout();
  // The page of a line of a block: a line that does not fit moves to the next
  // page, away from where its block begins.
  auto seite_von = [&](const QTextBlock& b, bool letzte_zeile) {
    qreal y = layout->blockBoundingRect(b).top();
    if (const int n = b.layout()->lineCount(); n > 0)
      y += b.layout()->lineAt(letzte_zeile ? n - 1 : 0).y();
    return static_cast<int>(y / seite);
  };
  for (QTextBlock b = dokument.begin(); b.isValid(); b = b.next()) {
    if (b.blockFormat().headingLevel() == 0 || !b.next().isValid()) continue;
    if (seite_von(b.next(), false) <= seite_von(b, true)) continue;
    QTextBlockFormat umbruch;
    umbruch.setPageBreakPolicy(b.blockFormat().pageBreakPolicy() |
                               QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(b).mergeBlockFormat(umbruch);
    // Laid out anew as a whole: the layout's own update after a change in
    // front of a table leaves the blocks behind it without lines.
    dokument.markContentsDirty(0, dokument.characterCount());
  }
}

// False when `ziel` could not be put in place.
inline bool Pdf_schreiben(const QString& ziel, const QString& titel, const QString& html) {
  const QString temp = ziel + QStringLiteral(".neu");
  {
    QPdfWriter pdf(temp);
    pdf.setTitle(QStringLiteral("Orvek - ") + titel);
    pdf.setCreator(QStringLiteral("Orvek"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    pdf.setResolution(300);
    QTextDocument dokument;
    QFont schrift(QStringLiteral("Liberation Sans"));
    schrift.setPointSizeF(10.5);
    dokument.setDefaultFont(schrift);
    dokument.setHtml(html);
    // The page in points: print() scales the layout to the writer's resolution.
    dokument.setPageSize(pdf.pageLayout().paintRect(QPageLayout::Point).size());
    Ueberschriften_beim_Text_halten(dokument);
    dokument.print(&pdf);
  }
  // rename() replaces the old document in one step (QFile::rename would not).
  return std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(ziel).constData()) == 0;
}
