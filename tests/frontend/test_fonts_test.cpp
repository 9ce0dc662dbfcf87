// Qt text in every test process is drawn with the pinned DejaVu faces alone,
// so a font another package brings can never change a compared picture.
#include "support/qt_application.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(TestFonts, OnlyThePinnedDejaVuFacesAreThere) {
  kvtest::EnsureQtApplication();
  const QStringList pinned = {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"};
  // Qt adds its generic names for what fontconfig offers for them.
  const QStringList generic = {"Monospace", "Sans Serif", "Serif"};
  const QStringList families = QFontDatabase::families();
  for (const QString &family : families)
    EXPECT_TRUE(pinned.contains(family) || generic.contains(family)) << family.toStdString();
  for (const QString &family : pinned) {
    EXPECT_TRUE(families.contains(family)) << family.toStdString();
    // Each pinned family has its plain and bold faces only.
    EXPECT_EQ(QFontDatabase::styles(family).size(), 2) << family.toStdString();
  }
  // The debugger's boxes ask for a typewriter face by a name no machine here has.
  QFont typewriter("Tahoma");
  typewriter.setStyleHint(QFont::TypeWriter);
  EXPECT_EQ(QFontInfo(typewriter).family().toStdString(), "DejaVu Sans Mono");
}

} // namespace
