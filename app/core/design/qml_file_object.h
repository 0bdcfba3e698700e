#pragma once
// The object a design file (qrc:/Qiro/Design/<name>.qml) describes, built in
// `engine` synchronously; null, with one [design] line logged, when the file
// cannot be built. The caller decides who owns it.
class QObject;
class QQmlEngine;
class QString;

namespace qiro::design {

QObject* buildDesignFile(QQmlEngine* engine, const QString& name);

}  // namespace qiro::design
