#pragma once

// One object of a sequence: a box on the canvas, a block of a .SEQ file, an
// entry of the open sequence or of the list read for insertion.
//
// Every scalar is text, as in the file: numbers are decimal text and an empty
// text means "not set". A number is converted only when an operation needs it,
// and strictly (toNumber), so a corrupt field survives a read and a write.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace mirabo::studio {

// Kind codes held in SHAPE_.
namespace kind {
inline const QString command = QStringLiteral("2");
inline const QString startStop = QStringLiteral("3");
inline const QString sequence = QStringLiteral("4");
inline const QString analyze = QStringLiteral("5");
inline const QString transmitFile = QStringLiteral("6");
}  // namespace kind

constexpr int connectionSlots = 6;
constexpr int parameterCount = 32;
constexpr int boxHeight = 20;

class SequenceObject {
public:
    QString FMAX_;
    QString FOBJECT_NUMBER_;
    QStringList FOBJECT_DESC_;
    QStringList PARAMETERS_;
    QString TOPLEFTX_;
    QString TOPLEFTY_;  // lower edge: canvas y grows downward
    QString BOTTOMRIGHTX_;
    QString BOTTOMRIGHTY_;  // upper edge
    QString SHAPE_;
    QString COLOR___;
    QString SELECTED__;
    QString CONNTO_;
    QString CONNFROM_;
    QString CONNTO_1_;
    QString CONNFROM_1_;
    QString CONNTO_2_;
    QString CONNFROM_2_;
    QString CONNTO_3_;
    QString CONNFROM_3_;
    QString CONNTO_4_;
    QString CONNFROM_4_;
    QString CONNTO_5_;
    QString CONNFROM_5_;
    QStringList GIVEN_COMMAND_;
    QStringList COMMAND_FILE_;
    QStringList ANALYZE_RESULT_;
    QStringList LIST_OF_PROJECT_FILES_;
    QStringList SEQUENCE_DECRIPTION_;
    QString TABLE_NAME_OFF_OBJECT_;
    QString TABLE_NAME_TO_NEXT_TABLE_;
    QString TABLE_NAME_TO_PRED_TABLE_;
    std::array<QStringList, parameterCount> PARAM_;  // PARAM_[n - 1] is PARAM_n_
    QString Counter_1_;
    QStringList MACRO_EXEC_;
    QStringList SCRIPT_EXEC_;
    std::array<QString, parameterCount> PAR_VAL_;  // PAR_VAL_[n - 1] is PAR_VALn_

    // Slot 0 is the basic connection, 1 to 4 the loops, 5 the undrawn one.
    QString& connTo(int slot);
    const QString& connTo(int slot) const;
    QString& connFrom(int slot);
    const QString& connFrom(int slot) const;

    // The twelve connection fields, outgoing of slot 0 to 5 then incoming.
    static const std::array<QString SequenceObject::*, 2 * connectionSlots>& connectionFields();
    static const char* connectionFieldName(int index);

    bool hasOutgoing() const;
    bool hasIncoming() const;
    bool hasConnections() const { return hasOutgoing() || hasIncoming(); }

    // The editor's defaults for an object it inserts.
    void fillDefaults(int penColor);

    // Recomputes both corners from TOPLEFTX_/TOPLEFTY_ by the kind's width,
    // as drawing does.
    void updateBox(int position);
    // Strictly inside the stored corners.
    bool contains(int x, int y, int position) const;

    bool operator==(const SequenceObject&) const = default;
};

int boxWidth(const QString& kindCode);

// Strict decimal conversion of a numeric field: an optional sign and digits,
// nothing else, within the range of int.
std::optional<int> parseNumber(const QString& text);
// The same for an operation that needs the number: throws SequenceError
// naming the object and the field.
int toNumber(const QString& text, int position, const char* field);

}  // namespace mirabo::studio
