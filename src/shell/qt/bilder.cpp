/*
 * Paints every picture of the program with QPainter at run time, so no image files are loaded.
 * Baum_zeichnen draws the tree emblem in coordinates relative to a given rectangle. That lets the
 * 200 x 250 start picture and the square program icon of any size share it. Symbolbild draws each
 * toolbar and editor glyph into a transparent 20 x 20 pixmap and wraps it in a QIcon. It builds
 * the sheet and folder shapes from lambdas that several glyphs share.
 */
#include "shell/qt/bilder.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include "platform/qt/qtext.h"
#include "store/globale.h"

namespace orvek::qt {

namespace {

const QColor Dunkelblau(0x1f, 0x3a, 0x68);
const QColor Gold(0xe0, 0xa8, 0x2e);

// A small decision tree: the emblem of the program.
void Baum_zeichnen(QPainter& p, const QRectF& r) {
  const qreal w = r.width(), h = r.height();
  // Maps fractions of r to pixels. With r = (40, 24, 120, 110) as in Startbild, punkt(0.5, 0.18)
  // is (100, 43.8).
  auto punkt = [&](qreal x, qreal y) { return QPointF(r.left() + x * w, r.top() + y * h); };
  const QPointF wurzel = punkt(0.5, 0.18);
  const QPointF links = punkt(0.25, 0.52), rechts = punkt(0.75, 0.52);
  const QPointF blaetter[] = {punkt(0.12, 0.85), punkt(0.38, 0.85), punkt(0.62, 0.85),
                              punkt(0.88, 0.85)};
  // The line width scales with the width but never drops below 1. At width 120 it is about 5.45;
  // for Programmsymbol(32) the width is 25.6, giving about 1.16.
  QPen linie(Qt::white, qMax<qreal>(1.0, w / 22));
  linie.setCapStyle(Qt::RoundCap);
  p.setPen(linie);
  // Lines come first so the node circles painted afterwards cover their ends.
  p.drawLine(wurzel, links);
  p.drawLine(wurzel, rechts);
  p.drawLine(links, blaetter[0]);
  p.drawLine(links, blaetter[1]);
  p.drawLine(rechts, blaetter[2]);
  p.drawLine(rechts, blaetter[3]);
  p.setPen(Qt::NoPen);
  // k sets the node radii: k for the root, 0.8 k for the two inner nodes, 0.6 k for the leaves. At
  // width 120, k is about 13.3.
  const qreal k = w / 9;
  p.setBrush(Gold);
  p.drawEllipse(wurzel, k, k);
  p.setBrush(Qt::white);
  p.drawEllipse(links, k * 0.8, k * 0.8);
  p.drawEllipse(rechts, k * 0.8, k * 0.8);
  p.setBrush(QColor(0x9c, 0xc7, 0xf0));
  for (const QPointF& b : blaetter) p.drawEllipse(b, k * 0.6, k * 0.6);
  p.setBrush(Gold);
  // The third leaf is painted again in gold at the same radius, over its light-blue fill.
  p.drawEllipse(blaetter[2], k * 0.6, k * 0.6);
}

}  // namespace

QPixmap Startbild() {
  // A new QPixmap's contents are undefined; fillRect covers every pixel, so no separate fill is
  // needed.
  QPixmap bild(200, 250);
  QPainter p(&bild);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient verlauf(0, 0, 0, 250);
  verlauf.setColorAt(0, QColor(0x2b, 0x4f, 0x8c));
  verlauf.setColorAt(1, Dunkelblau);
  p.fillRect(bild.rect(), verlauf);
  Baum_zeichnen(p, QRectF(40, 24, 120, 110));
  p.setPen(Qt::white);
  QFont gross(QStringLiteral("Liberation Sans"));
  gross.setPixelSize(30);
  gross.setBold(true);
  p.setFont(gross);
  p.drawText(QRectF(0, 140, 200, 36), Qt::AlignCenter, QStringLiteral("ORVEK"));
  QFont klein(QStringLiteral("Liberation Sans"));
  klein.setPixelSize(13);
  p.setFont(klein);
  p.drawText(QRectF(0, 176, 200, 20), Qt::AlignCenter, QStringLiteral("Expertensystem"));
  p.setPen(Gold);
  p.drawText(QRectF(0, 196, 200, 20), Qt::AlignCenter,
             QStringLiteral("Version ") + zu_qstring(Versionstext));
  p.setPen(QColor(255, 255, 255, 140));
  p.setBrush(Qt::NoBrush);
  // The half-pixel offsets place the 1-pixel antialiased border on pixel centres, from 4.5 to
  // 195.5 across and 4.5 to 245.5 down.
  p.drawRect(QRectF(4.5, 4.5, 191, 241));
  return bild;
}

QPixmap Programmsymbol(int groesse) {
  QPixmap bild(groesse, groesse);
  // Transparent, so the corners outside the rounded rectangle stay see-through.
  bild.fill(Qt::transparent);
  QPainter p(&bild);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Dunkelblau);
  // The corner radius is a sixth of the size: about 5.33 for 32.
  p.drawRoundedRect(QRectF(0, 0, groesse, groesse), groesse / 6.0, groesse / 6.0);
  // The tree fills the middle 80 % of the width and 90 % of the height.
  Baum_zeichnen(p, QRectF(groesse * 0.1, groesse * 0.05, groesse * 0.8, groesse * 0.9));
  return bild;
}

QIcon Symbolbild(Symbol s) {
  QPixmap bild(20, 20);
  bild.fill(Qt::transparent);
  QPainter p(&bild);
  p.setRenderHint(QPainter::Antialiasing);
  QPen rand(QColor(0x30, 0x30, 0x30), 1.2);
  // Draws a sheet with a folded top-right corner in the given fill colour. Coordinates on .5 keep
  // its 1.2-wide outline crisp.
  auto blatt = [&](QColor farbe) {
    QPainterPath pfad;
    pfad.moveTo(4.5, 1.5);
    pfad.lineTo(12.5, 1.5);
    pfad.lineTo(16.5, 5.5);
    pfad.lineTo(16.5, 18.5);
    pfad.lineTo(4.5, 18.5);
    pfad.closeSubpath();
    p.setPen(rand);
    p.setBrush(farbe);
    p.drawPath(pfad);
    p.drawLine(QPointF(12.5, 1.5), QPointF(12.5, 5.5));
    p.drawLine(QPointF(12.5, 5.5), QPointF(16.5, 5.5));
  };
  // A folder with a tab at the top left; Oeffnen and Schliessen both start from it.
  auto ordner = [&] {
    p.setPen(rand);
    p.setBrush(QColor(0xf2, 0xc2, 0x4b));
    QPolygonF form;
    form << QPointF(1.5, 4.5) << QPointF(7.5, 4.5) << QPointF(9.5, 6.5) << QPointF(18.5, 6.5)
         << QPointF(18.5, 16.5) << QPointF(1.5, 16.5);
    p.drawPolygon(form);
  };
  // There is no default branch: a Symbol without a case yields an empty transparent icon.
  switch (s) {
    case Symbol::Neu:
      blatt(Qt::white);
      p.setPen(QPen(QColor(0xe0, 0x9a, 0x10), 2));
      p.drawLine(QPointF(7, 11), QPointF(14, 11));
      p.drawLine(QPointF(10.5, 7.5), QPointF(10.5, 14.5));
      break;
    case Symbol::Oeffnen:
      ordner();
      p.setBrush(QColor(0xf8, 0xdc, 0x8a));
      // Oeffnen adds a lighter, slanted front flap over the folder.
      p.drawPolygon(QPolygonF() << QPointF(4.5, 9.5) << QPointF(19.5, 9.5) << QPointF(16.5, 16.5)
                                << QPointF(1.5, 16.5));
      break;
    case Symbol::Schliessen:
      ordner();
      p.setPen(QPen(QColor(0xc0, 0x20, 0x20), 2.2));
      p.drawLine(QPointF(7, 8.5), QPointF(13, 14.5));
      p.drawLine(QPointF(13, 8.5), QPointF(7, 14.5));
      break;
    case Symbol::Bearbeiten:
      blatt(Qt::white);
      p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
      for (int y = 8; y <= 15; y += 3) p.drawLine(QPointF(6.5, y), QPointF(14.5, y));
      p.setPen(QPen(QColor(0x1f, 0x5f, 0xbf), 2.5));
      p.drawLine(QPointF(9, 16), QPointF(18, 7));
      break;
    case Symbol::Starten:
      p.setPen(QPen(QColor(0x10, 0x60, 0x10), 1.2));
      p.setBrush(QColor(0x2e, 0xa0, 0x3c));
      p.drawPolygon(QPolygonF() << QPointF(5, 2.5) << QPointF(17.5, 10) << QPointF(5, 17.5));
      break;
    case Symbol::Hilfe: {
      p.setPen(QPen(QColor(0x10, 0x3a, 0x80), 1.2));
      p.setBrush(QColor(0x2f, 0x6f, 0xd0));
      p.drawEllipse(QRectF(1.5, 1.5, 17, 17));
      QFont f(QStringLiteral("Liberation Sans"));
      f.setPixelSize(14);
      f.setBold(true);
      p.setFont(f);
      p.setPen(Qt::white);
      p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
    case Symbol::Ok:
      p.setPen(QPen(QColor(0x10, 0x80, 0x20), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF() << QPointF(3, 10) << QPointF(8, 15) << QPointF(17, 4));
      break;
    case Symbol::Erste_Zeile:
    case Symbol::Abschnitt_zurueck:
    case Symbol::Abschnitt_vor:
    case Symbol::Letzte_Zeile: {
      // The four editor moves share one drawing. hoch points the triangle up for Erste_Zeile and
      // Abschnitt_zurueck. strich adds a bar, at y 1.5 above the up triangle for Erste_Zeile and
      // at y 16.5 below the down triangle for Letzte_Zeile.
      const bool hoch = s == Symbol::Erste_Zeile || s == Symbol::Abschnitt_zurueck;
      const bool strich = s == Symbol::Erste_Zeile || s == Symbol::Letzte_Zeile;
      p.setPen(QPen(QColor(0x10, 0x2a, 0x60), 1));
      p.setBrush(QColor(0x1f, 0x4f, 0x9f));
      if (hoch)
        p.drawPolygon(QPolygonF() << QPointF(10, 5) << QPointF(17, 15) << QPointF(3, 15));
      else
        p.drawPolygon(QPolygonF() << QPointF(10, 15) << QPointF(17, 5) << QPointF(3, 5));
      if (strich) p.drawRect(QRectF(3, hoch ? 1.5 : 16.5, 14, 2));
      break;
    }
  }
  // Painting is ended before the pixmap is handed to QIcon.
  p.end();
  return QIcon(bild);
}

}  // namespace orvek::qt
