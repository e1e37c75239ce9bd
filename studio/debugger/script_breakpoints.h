#pragma once

// The breakpoints of every object's script, kept by the program rather than
// by an editor or debugger window, so they are still there when the script
// is opened again.

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

namespace mirabo::studio {

class ScriptBreakpoints : public QObject {
    Q_OBJECT
public:
    // The key of an object's script: its sequence file and position. The
    // file name is compared without regard to case, as the cache does.
    static QString key(const QString& sequence, int position);

    // Lines counted from 1, in ascending order.
    QList<int> lines(const QString& key) const;
    bool contains(const QString& key, int line) const;
    void setLines(const QString& key, const QList<int>& lines);
    void toggle(const QString& key, int line);
    void clear(const QString& key);

signals:
    void changed(const QString& key);

private:
    QMap<QString, QSet<int>> lines_;
};

}  // namespace mirabo::studio
