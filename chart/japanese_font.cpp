#include "chart/japanese_font.h"

#include <QFontDatabase>
#include <QStringList>

#include "chart/twips.h"

namespace wb {
namespace {

// The face, then its substitutes, the installed ones first: a family that
// is not installed at the head of the list sends every font request
// through fontconfig's search over every installed font.
const QStringList& japaneseFamilies() {
  static const QStringList families = [] {
    const QStringList installed = QFontDatabase::families();
    QStringList found;
    QStringList missing;
    for (const QString& family :
         {QString::fromUtf8(kJapaneseFace), QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")}) {
      (installed.contains(family) ? found : missing).append(family);
    }
    return found + missing;
  }();
  return families;
}

}  // namespace

void registerJapaneseFontSubstitutes() {
  static const bool registered = [] {
    QFont::insertSubstitutions(QString::fromUtf8(kJapaneseFace),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    return true;
  }();
  (void)registered;
}

QFont japaneseFont(double points, bool bold) {
  registerJapaneseFontSubstitutes();
  // Asked for by name, the font database finds the installed face directly
  // instead of asking fontconfig for a match.
  QFont font(japaneseFamilies().first());
  font.setFamilies(japaneseFamilies());
  font.setPixelSize(qRound(twipsToPixels(points * 20.0)));
  font.setBold(bold);
  return font;
}

QFont japaneseFigureFont(double points, bool bold) {
  QFont font = japaneseFont(points, bold);
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

}  // namespace wb
