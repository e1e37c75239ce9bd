/*
 * Keeps a sequence's objects in a vector, where FOBJECT_NUMBER_ and every connection field hold
 * positions as decimal text. Adding or removing stop objects and removing an object all keep those
 * numbers consistent. Before erasing, checkNumbers parses every number, so that a bad field throws
 * before the list has changed. addStopObjects instead works on a copy and swaps it in only when
 * every step has succeeded.
 */
#include "studio/sequence/object_list.h"

#include "studio/sequence/sequence_error.h"

namespace mirabo::studio {

namespace {

// A new stop object sits this far below its predecessor: TOPLEFTY_ "120" gives "160".
constexpr int stopObjectDrop = 40;

}  // namespace

SequenceObject& ObjectList::append()
{
    return objects_.emplace_back();
}

SequenceObject& ObjectList::append(SequenceObject object)
{
    objects_.push_back(std::move(object));
    return objects_.back();
}

ObjectList ObjectList::newSequence()
{
    ObjectList list;
    SequenceObject& start = list.append();
    // Defaults are filled first so that the fields set next override them.
    start.fillDefaults(0);
    start.SHAPE_ = kind::startStop;
    start.FOBJECT_NUMBER_ = QStringLiteral("0");
    start.TOPLEFTX_ = QStringLiteral("30");
    start.TOPLEFTY_ = QStringLiteral("40");
    start.updateBox(0);
    return list;
}

int ObjectList::firstObject() const
{
    // Returns -1 when the list is empty or every object has an incoming connection.
    for (int i = 0; i < count(); ++i)
        if (!at(i).hasIncoming())
            return i;
    return -1;
}

int ObjectList::lastObject() const
{
    for (int i = 0; i < count(); ++i)
        if (!at(i).hasOutgoing())
            return i;
    return -1;
}

bool ObjectList::isLastObjectAStopObject() const
{
    const int last = lastObject();
    // A lone start object has no outgoing connection, but it is not taken for a stop object.
    return last >= 0 && count() >= 2 && at(last).SHAPE_ == kind::startStop;
}

void ObjectList::addStopObjects()
{
    // If toNumber throws partway through, *this is still unchanged. The loop stops at the original
    // count, so appended stop objects are never visited. Position 0 is skipped.
    ObjectList work = *this;
    const int existing = count();
    for (int i = 1; i < existing; ++i) {
        if (work.at(i).SHAPE_ == kind::startStop || work.at(i).hasOutgoing())
            continue;
        SequenceObject stop;
        stop.fillDefaults(0);
        stop.SHAPE_ = kind::startStop;
        // Each stop object's number is its own position. For example, in a list of 3 whose object
        // 2 has no outgoing connection, the stop object becomes object "3", with CONNFROM_ "2",
        // and object 2's CONNTO_ becomes "3".
        stop.FOBJECT_NUMBER_ = QString::number(work.count());
        stop.TOPLEFTX_ = work.at(i).TOPLEFTX_;
        stop.TOPLEFTY_ = QString::number(toNumber(work.at(i).TOPLEFTY_, i, "TOPLEFTY_") + stopObjectDrop);
        stop.updateBox(work.count());
        stop.CONNFROM_ = QString::number(i);
        work.at(i).CONNTO_ = stop.FOBJECT_NUMBER_;
        work.append(std::move(stop));
    }
    objects_.swap(work.objects_);
}

void ObjectList::removeStopObject()
{
    const int last = lastObject();
    // Only a stop object past position 0 that is not numbered "0" is removed.
    if (last <= 0 || count() < 2 || at(last).SHAPE_ != kind::startStop || at(last).FOBJECT_NUMBER_ == u"0")
        return;
    checkNumbers();
    eraseAndRenumber(last);
}

void ObjectList::removeAllStopObjects()
{
    checkNumbers();
    // Walks backwards so that erasing at i shifts only positions already visited. Position 0 and
    // any object numbered "0" are kept.
    for (int i = count() - 1; i > 0 && count() > 1; --i) {
        if (at(i).SHAPE_ == kind::startStop && at(i).FOBJECT_NUMBER_ != u"0")
            eraseAndRenumber(i);
    }
}

void ObjectList::removeObject(int position)
{
    if (position < 0 || position >= count())
        throw SequenceError(QStringLiteral("there is no object %1").arg(position));
    // An object is deleted only once it has no connections, so no surviving field refers to it.
    if (at(position).hasConnections())
        throw SequenceError(QStringLiteral("All connections must be removed before deleting"));
    checkNumbers();
    eraseAndRenumber(position);
}

int ObjectList::objectAt(int x, int y) const
{
    // On overlap, the earliest object in the list wins.
    for (int i = 0; i < count(); ++i)
        if (at(i).contains(x, y, i))
            return i;
    return -1;
}

// Removing a stop object clears its predecessor's link through this too. A
// field that still named the removed object would name its successor after the
// shift, so every such field is cleared, not just the predecessor's.
void ObjectList::eraseAndRenumber(int position)
{
    objects_.erase(objects_.begin() + position);
    for (int i = 0; i < count(); ++i) {
        SequenceObject& object = at(i);
        if (!object.FOBJECT_NUMBER_.isEmpty()
            && toNumber(object.FOBJECT_NUMBER_, i, "FOBJECT_NUMBER_") > position)
            object.FOBJECT_NUMBER_ = QString::number(i);
        for (auto field : SequenceObject::connectionFields()) {
            QString& value = object.*field;
            if (value.isEmpty())
                continue;
            const int target = toNumber(value, i, "connection");
            if (target == position)
                value.clear();
            else if (target > position)
                value = QString::number(target - 1);
        }
    }
}

void ObjectList::checkNumbers() const
{
    for (int i = 0; i < count(); ++i) {
        const SequenceObject& object = at(i);
        if (!object.FOBJECT_NUMBER_.isEmpty())
            toNumber(object.FOBJECT_NUMBER_, i, "FOBJECT_NUMBER_");
        // The field name passed to toNumber lets the error show which connection field is
        // malformed.
        for (int f = 0; f < 2 * connectionSlots; ++f) {
            const QString& value = object.*SequenceObject::connectionFields()[static_cast<size_t>(f)];
            if (!value.isEmpty())
                toNumber(value, i, SequenceObject::connectionFieldName(f));
        }
    }
}

}  // namespace mirabo::studio
