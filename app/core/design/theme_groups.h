#pragma once
// The base of the Theme singleton: the groups of measures, colours and text
// styles that belong to one kind of view (Theme.pos, Theme.settings,
// Theme.photo, ...) live in files of their own under theme/ and are each
// made the first time a view reads them, then kept. Made with Theme, these
// three dozen groups (most of its bindings and text styles) were evaluated
// before the first frame, which reads none of them. The groups the first
// frame reads (space, radius, size, duration, snackBar, divider) and the
// dark theme's toolkit defaults stay in Theme.qml.
//
// A group reaches the theme through the `Theme` singleton; a property read
// before the theme is in an engine's hands answers null.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <map>

namespace qiro::design {

class ThemeGroups : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* qtWindow READ qtWindow CONSTANT)
  Q_PROPERTY(QObject* appBar READ appBar CONSTANT)
  Q_PROPERTY(QObject* filledButton READ filledButton CONSTANT)
  Q_PROPERTY(QObject* outlinedButton READ outlinedButton CONSTANT)
  Q_PROPERTY(QObject* textButton READ textButton CONSTANT)
  Q_PROPERTY(QObject* input READ input CONSTANT)
  Q_PROPERTY(QObject* card READ card CONSTANT)
  Q_PROPERTY(QObject* chip READ chip CONSTANT)
  Q_PROPERTY(QObject* bottomSheet READ bottomSheet CONSTANT)
  Q_PROPERTY(QObject* bottomNav READ bottomNav CONSTANT)
  Q_PROPERTY(QObject* qiroButton READ qiroButton CONSTANT)
  Q_PROPERTY(QObject* pressable READ pressable CONSTANT)
  Q_PROPERTY(QObject* backButton READ backButton CONSTANT)
  Q_PROPERTY(QObject* filterChip READ filterChip CONSTANT)
  Q_PROPERTY(QObject* listItem READ listItem CONSTANT)
  Q_PROPERTY(QObject* emptyState READ emptyState CONSTANT)
  Q_PROPERTY(QObject* tag READ tag CONSTANT)
  Q_PROPERTY(QObject* syncIndicator READ syncIndicator CONSTANT)
  Q_PROPERTY(QObject* loading READ loading CONSTANT)
  Q_PROPERTY(QObject* numpad READ numpad CONSTANT)
  Q_PROPERTY(QObject* pinDots READ pinDots CONSTANT)
  Q_PROPERTY(QObject* shake READ shake CONSTANT)
  Q_PROPERTY(QObject* quantitySheet READ quantitySheet CONSTANT)
  Q_PROPERTY(QObject* pos READ pos CONSTANT)
  Q_PROPERTY(QObject* saleDone READ saleDone CONSTANT)
  Q_PROPERTY(QObject* sidebar READ sidebar CONSTANT)
  Q_PROPERTY(QObject* maintenance READ maintenance CONSTANT)
  Q_PROPERTY(QObject* stockAdvice READ stockAdvice CONSTANT)
  Q_PROPERTY(QObject* swap READ swap CONSTANT)
  Q_PROPERTY(QObject* motifCard READ motifCard CONSTANT)
  Q_PROPERTY(QObject* shimmer READ shimmer CONSTANT)
  Q_PROPERTY(QObject* settings READ settings CONSTANT)
  Q_PROPERTY(QObject* photo READ photo CONSTANT)
  Q_PROPERTY(QObject* addProduct READ addProduct CONSTANT)
  Q_PROPERTY(QObject* datePicker READ datePicker CONSTANT)
  Q_PROPERTY(QObject* customers READ customers CONSTANT)

 public:
  explicit ThemeGroups(QObject* parent = nullptr);

  QObject* qtWindow() { return group("ThemeQtWindow"); }
  QObject* appBar() { return group("ThemeAppBar"); }
  QObject* filledButton() { return group("ThemeFilledButton"); }
  QObject* outlinedButton() { return group("ThemeOutlinedButton"); }
  QObject* textButton() { return group("ThemeTextButton"); }
  QObject* input() { return group("ThemeInput"); }
  QObject* card() { return group("ThemeCard"); }
  QObject* chip() { return group("ThemeChip"); }
  QObject* bottomSheet() { return group("ThemeBottomSheet"); }
  QObject* bottomNav() { return group("ThemeBottomNav"); }
  QObject* qiroButton() { return group("ThemeQiroButton"); }
  QObject* pressable() { return group("ThemePressable"); }
  QObject* backButton() { return group("ThemeBackButton"); }
  QObject* filterChip() { return group("ThemeFilterChip"); }
  QObject* listItem() { return group("ThemeListItem"); }
  QObject* emptyState() { return group("ThemeEmptyState"); }
  QObject* tag() { return group("ThemeTag"); }
  QObject* syncIndicator() { return group("ThemeSyncIndicator"); }
  QObject* loading() { return group("ThemeLoading"); }
  QObject* numpad() { return group("ThemeNumpad"); }
  QObject* pinDots() { return group("ThemePinDots"); }
  QObject* shake() { return group("ThemeShake"); }
  QObject* quantitySheet() { return group("ThemeQuantitySheet"); }
  QObject* pos() { return group("ThemePos"); }
  QObject* saleDone() { return group("ThemeSaleDone"); }
  QObject* sidebar() { return group("ThemeSidebar"); }
  QObject* maintenance() { return group("ThemeMaintenance"); }
  QObject* stockAdvice() { return group("ThemeStockAdvice"); }
  QObject* swap() { return group("ThemeSwap"); }
  QObject* motifCard() { return group("ThemeMotifCard"); }
  QObject* shimmer() { return group("ThemeShimmer"); }
  QObject* settings() { return group("ThemeSettings"); }
  QObject* photo() { return group("ThemePhoto"); }
  QObject* addProduct() { return group("ThemeAddProduct"); }
  QObject* datePicker() { return group("ThemeDatePicker"); }
  QObject* customers() { return group("ThemeCustomers"); }

 private:
  // The group of file theme/<file>.qml, made on its first read.
  QObject* group(const char* file);

  std::map<QString, QObject*> groups_;
};

}  // namespace qiro::design
