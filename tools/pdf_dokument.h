#pragma once
// The page layout of the generated help documents: HTML set on A4 with 20 mm
// margins in Liberation Sans 10.5 pt, written to "<ziel>.neu" and renamed
// onto `ziel` only when complete.
#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPdfWriter>
#include <QString>
#include <QTextDocument>
#include <cstdio>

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
    dokument.print(&pdf);
  }
  // rename() replaces the old document in one step (QFile::rename would not).
  return std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(ziel).constData()) == 0;
}
