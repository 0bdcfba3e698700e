#pragma once
// What a text field keeps of the text typed or pasted into it, and what Tab
// does in it.
//
// Tab never types: in every field Tab and Shift+Tab move the keyboard to the
// next and previous item that takes it, in the order of the page, so a tab
// that still arrives (pasted, or sent by an input method) becomes a space. A
// one-line field holds no line break either: each one (CR LF counts as one;
// LF, CR, vertical tab, form feed, NEL and the Unicode line and paragraph
// separators) becomes a space, so a name pasted as "Boutique\tDouala" or
// "Boutique\r\nDouala" reads "Boutique Douala". A field of several lines
// keeps its line breaks. Nothing else changes: no trimming, no merging of
// spaces, the same length wherever nothing was replaced.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace qiro::design {

QString fieldText(const QString& text, bool multiLine);

// The rule applied to one editor (a TextEdit, TextArea, TextInput or
// TextField), in QML:
//
//     TextArea { id: input }
//     FieldEditing { target: input; multiLine: true; onEdited: (text) => ... }
//
// It takes the editor's Tab and Shift+Tab, and replaces what the editor may
// not hold as soon as the user's edit lands, in place (the editor's undo and
// any binding on its text stay), keeping the cursor where it was. `edited`
// reports each change the user made, with the kept text; changes made while
// the editor does not have the keyboard (a binding, a reset) are left alone
// and not reported.
class FieldEditing : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
  Q_PROPERTY(bool multiLine READ multiLine WRITE setMultiLine NOTIFY multiLineChanged)

 public:
  using QObject::QObject;

  QQuickItem* target() const;
  void setTarget(QQuickItem* target);
  bool multiLine() const { return multiLine_; }
  void setMultiLine(bool multiLine);

  // For QML: the rule alone.
  Q_INVOKABLE static QString kept(const QString& text, bool multiLine) { return fieldText(text, multiLine); }

 signals:
  void targetChanged();
  void multiLineChanged();
  void edited(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void targetTextChanged();

 private:
  QPointer<QQuickItem> target_;
  bool multiLine_ = false;
  bool replacing_ = false;
};

}  // namespace qiro::design
