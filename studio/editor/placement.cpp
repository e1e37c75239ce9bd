/*
 * Works out where an inserted object goes and appends it, applying the AutoCon rules for each
 * insert kind. insertObject picks the case, and placeObject does the placing and the optional
 * connection. Both change only the list and header passed in.
 */
#include "studio/editor/placement.h"

#include "studio/sequence/sequence_layout.h"

namespace mirabo::studio {

int placeObject(
    ObjectList& objects, SequenceHeader& header, const QString& kindCode, bool connect, int maxObjectsInRow)
{
    // With connect, the base is the object lastObject() reports; without it, the base is simply
    // the final entry. An empty list gives -1 either way.
    const int base = connect ? objects.lastObject() : objects.count() - 1;
    if (base < 0)
        return -1;
    int x = toNumber(objects.at(base).TOPLEFTX_, base, "TOPLEFTX_");
    int y = toNumber(objects.at(base).TOPLEFTY_, base, "TOPLEFTY_");
    // Example: with maxObjectsInRow 8 the limit is 304, so a base at y 320 sends the new object to
    // the next column at layoutTop, while a base at y 280 puts it one row step lower.
    if (columnPixelsPerObject * maxObjectsInRow < y) {
        x += layoutColumnStep;
        y = layoutTop;
    } else {
        y += layoutRowStep;
    }
    const int position = objects.count();
    SequenceObject object;
    object.fillDefaults(0);
    object.SHAPE_ = kindCode;
    object.FOBJECT_NUMBER_ = QString::number(position);
    object.TOPLEFTX_ = QString::number(x);
    object.TOPLEFTY_ = QString::number(y);
    object.updateBox(position);
    if (connect) {
        objects.at(base).CONNTO_ = object.FOBJECT_NUMBER_;
        object.CONNFROM_ = QString::number(base);
    }
    if (kindCode == kind::sequence) {
        object.TABLE_NAME_OFF_OBJECT_ = header.fileName;
        if (!header.description.isEmpty())
            object.FOBJECT_DESC_ = QStringList{header.description};
        // The description is cleared even when empty, so one description goes to one sequence
        // object at most.
        header.description.clear();
    }
    objects.append(std::move(object));
    return position;
}

int insertObject(
    ObjectList& objects, SequenceHeader& header, const QString& kindCode, const EditorSettings& settings)
{
    const int rows = settings.maxObjectsInRow;
    if (objects.isEmpty())
        return -1;
    if (kindCode == kind::command) {
        if (!settings.autoCon)
            return placeObject(objects, header, kindCode, false, rows);
        // With AutoCon on, a trailing stop object is turned into the command in place instead of a
        // new object being added.
        if (objects.isLastObjectAStopObject()) {
            const int stop = objects.lastObject();
            objects.at(stop).SHAPE_ = kind::command;
            return stop;
        }
        return placeObject(objects, header, kindCode, true, rows);
    }
    if (kindCode == kind::analyze) {
        // removeStopObject runs before placing, so the base object is chosen from the list without
        // it.
        objects.removeStopObject();
        return placeObject(objects, header, kindCode, settings.autoCon, rows);
    }
    if (kindCode == kind::sequence && settings.autoCon)
        return placeObject(objects, header, kindCode, true, rows);
    // Any other kind code, or a sequence object with AutoCon off, changes nothing.
    return -1;
}

}  // namespace mirabo::studio
