#pragma once
// The error events of a table's editing: a post, an edit (the record lock) or a delete
// that the database refuses is handed to the owner's handler, which may report it and
// abandon the action:
//
//   InsuranceTbl.SetOnPostError([](db::DataSet&, const EDatabaseError& e) {
//       if (e.ErrorCode() != EDatabaseError::KeyViolation)
//           return TDataAction::Fail;                  // the error passes on
//       ShowMessageOk("Insurance number already exists.", mtError);
//       return TDataAction::Abort;                     // silent EAbort, row stays in edit
//   });
//
// An abandoned action raises EAbort and leaves the dataset in the state it had before
// (a refused post keeps the row in edit or insert state, a refused edit stays in browse).
// Base is the table class (db::Table or one of its kinds, such as TEncTable).

#include "db/DatabaseError.h"
#include "db/DataSet.h"
#include "env/EAbort.h"

#include <QString>

#include <functional>
#include <vector>

enum class TDataAction {
    Fail,  // the error passes to the caller unchanged
    Abort, // the action is abandoned silently (EAbort)
};

template <class Base>
class TErrorEvents : public Base {
public:
    using ErrorHandler = std::function<TDataAction(db::DataSet& dataSet, const EDatabaseError& error)>;
    using Base::Base;

    void SetOnPostError(ErrorHandler handler) { m_onPostError = std::move(handler); }
    void SetOnEditError(ErrorHandler handler) { m_onEditError = std::move(handler); }
    void SetOnDeleteError(ErrorHandler handler) { m_onDeleteError = std::move(handler); }

protected:
    void CursorBeginEdit(int position, db::Row& row) override
    {
        try {
            Base::CursorBeginEdit(position, row);
        } catch (const EDatabaseError& error) {
            Handle(m_onEditError, error, "Edit");
        }
    }
    int CursorPost(int position, db::Row& row, bool inserting, const std::vector<bool>& changed) override
    {
        try {
            return PostRow(position, row, inserting, changed);
        } catch (const EDatabaseError& error) {
            Handle(m_onPostError, error, "Post");
        }
    }
    void CursorDelete(int position) override
    {
        try {
            Base::CursorDelete(position);
        } catch (const EDatabaseError& error) {
            Handle(m_onDeleteError, error, "Delete");
        }
    }
    // The post itself, inside the error event.
    virtual int PostRow(int position, db::Row& row, bool inserting, const std::vector<bool>& changed)
    {
        return Base::CursorPost(position, row, inserting, changed);
    }

private:
    [[noreturn]] void Handle(const ErrorHandler& handler, const EDatabaseError& error, const char* action)
    {
        if (handler && handler(*this, error) == TDataAction::Abort)
            throw EAbort(QStringLiteral("%1 of %2 abandoned").arg(QLatin1String(action), this->TableName()));
        throw; // the error being handled passes on unchanged
    }

    ErrorHandler m_onPostError;
    ErrorHandler m_onEditError;
    ErrorHandler m_onDeleteError;
};
