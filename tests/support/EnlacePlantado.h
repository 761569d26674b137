#pragma once
// What another user of the machine can do in the shared host folder: plant a link, under a
// name a program is about to write, to a file of the user's own elsewhere.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Makes propio with contenido and a link to it at enlace; false when either cannot be made.
inline bool PlantaEnlace(const QString& enlace, const QString& propio, const QByteArray& contenido)
{
    if (!QDir().mkpath(QFileInfo(propio).absolutePath()))
        return false;
    QFile f(propio);
    if (!f.open(QIODevice::WriteOnly) || f.write(contenido) != contenido.size())
        return false;
    f.close();
    return QFile::link(propio, enlace);
}
