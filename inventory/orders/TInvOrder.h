#pragma once
// The rules of composing an inventory order, without widgets (the orders window wires its
// controls to them): the company's open order at its default location, the checks of an
// order line, the choices of the type and decal series boxes, the units of a type, and
// the company's ship-to contact (MASHIP) with its completeness and e-mail checks.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace db {
class Database;
}

// One entry of a choice box: what is shown and the value kept.
struct TInvOrderChoice {
    QString display;
    QString value;
};

// The ship-to contact as the window edits it.
struct TInvShipAddress {
    QString lastName, firstName, street1, street2, phone, city, state, zip, email;
};

// One order as the order list shows it.
struct TInvOrderRow {
    int orderId = 0;
    QString rmvOrderId;
    QDate orderDate;
    QString status;
    QDate receiveDate;
    QString poNumber;
};

// One order line (MAIODTL).
struct TInvOrderLine {
    int detailId = 0;  // 0: a new line
    QString type;
    QString series;
    int units = 0;
    int total = 0;
    int month = 0;
};

class TInvOrder {
public:
    TInvOrder();

    // The active company's sent orders (S, R, C), or its open order at the default
    // location; newest first.
    QList<TInvOrderRow> Orders(bool sent) const;
    // "Submitted" for S and R, "Completed" for C, else empty.
    static QString StatusText(const QString& status);
    // The RMV's number of the order; empty before it was placed.
    QString RmvOrderId(int orderId) const;
    QList<TInvOrderLine> Lines(int orderId) const;
    // Writes the line (a new one when its detailId is 0); its id.
    int SaveLine(int orderId, const TInvOrderLine& line);
    void DeleteLine(int detailId);
    // The year shown for a DEC line ("Y" read as "20"), empty for the others.
    static QString SeriesShown(const TInvOrderLine& line);

    // The active company's order at status N at its default location, made when there is
    // none. False with the text to show (an error) when the company has no default
    // location or the order could not be written.
    bool EnsureOpenOrder(int& orderId, QString& error);

    // The error of an order line, empty when it may be saved.
    static QString LineError(const QString& type, bool seriesEnabled, const QString& series,
                             const QString& unitCountText);
    // The full text shown for a line error.
    static QString LineErrorText(const QString& error);
    // True when another line of the order (not detailId) has the type (for DEC: the type
    // and the series).
    bool IsDuplicateLine(int orderId, const QString& type, const QString& series, int detailId) const;
    static const QString DuplicateLineText;
    // The number of lines of the order with units to send.
    int OrderedLines(int orderId) const;

    // The decal years offered on the day: this year and the next five, six from October;
    // shown as the year, kept as "Y" and the year's last two digits without leading zeros.
    static QList<TInvOrderChoice> DecalSeriesList(const QDate& today);
    // Every inventory type (Maivcode by IvTagType), PAS shown as "ELECTRIC VEHICLE"; only
    // TMS and MTS for a company that orders sleeves only.
    QList<TInvOrderChoice> TypeList(bool sleevesOnly) const;
    // The quantity per unit and unit type of a type (MaUnitTypes); false when it has none.
    bool UnitOf(const QString& type, QString& quantityPerUnit, QString& unitType) const;
    // Units times the quantity per unit, each read as a whole number (0 when it is not).
    static int ComputeTotal(const QString& unitCountText, const QString& quantityPerUnitText);
    // True when the active company's CompL2 says it orders sleeves only.
    bool SleevesOnly() const;

    // The ship-to row of the active company (empty when it has none).
    bool LoadShipAddress(TInvShipAddress& address) const;
    void SaveShipAddress(const TInvShipAddress& address);
    // Fills the ship-to row from the company when it has none, or with force; the
    // e-mail address is kept.
    void EnsureShipAddress(bool force);
    // The names of the empty required fields, joined by ", ".
    static QString MissingShipFields(const TInvShipAddress& address);
    // "Please provide all inventory shipping information: ", that list, and where the
    // clerk enters it.
    static QString ShipIncompleteText(const QString& missing);
    static bool IsValidEmailAddress(const QString& address);
    // The keys the e-mail field refuses.
    static bool EmailKeyRefused(QChar key);

private:
    std::shared_ptr<db::Database> m_data;
    std::shared_ptr<db::Database> m_tbls;
};
