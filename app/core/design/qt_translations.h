#pragma once
// Qt's own texts in the user's language: the windows that Qt builds itself
// (its file window, where the desktop offers none of its own: "File name",
// "Filter", "All Files") read their texts from Qt's catalogues, not from the
// application's tables. While the language is French, Qt's French catalogues
// of its base and its QML modules (qtbase_fr.qm, qtdeclarative_fr.qm, from
// Qt's translations folder) are installed, with the labels of Qt's file
// window that those catalogues lack taken from the design texts; in English
// all are removed. When the folder holds no catalogue (the system's Qt
// translations are not installed), one line is logged and only those labels
// are French.
//
// Texts already made by a QML engine are made again by
// QQmlEngine::retranslate(); FileDialogs.open does so before each opening.
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QTranslator;

namespace qiro::design {

class QtTranslations : public QObject {
  Q_OBJECT

 public:
  // Reads the catalogues from `folder` (Qt's own translations folder when empty).
  explicit QtTranslations(QString folder = {}, QObject* parent = nullptr);
  ~QtTranslations() override;

  // A code starting with "fr" (any case) installs the French catalogues,
  // anything else removes them. True when Qt's texts are now in that
  // language (always for English).
  bool setLanguage(const QString& code);
  // How many of Qt's catalogues are installed now.
  int installed() const { return static_cast<int>(installed_.size()); }

  static QString qtFolder();

 private:
  void removeAll();

  QString folder_;
  std::vector<std::unique_ptr<QTranslator>> installed_;
  std::unique_ptr<QTranslator> labels_;
  bool french_ = false;
  bool toldMissing_ = false;
};

}  // namespace qiro::design
