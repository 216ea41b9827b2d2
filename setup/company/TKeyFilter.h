#pragma once
// The key filter of the company forms: a typed letter is upper-cased, a refused
// character beeps and is dropped. Installed on line edits and editable combo boxes.

#include <QObject>
#include <QWidget>
#include <QString>
#include <functional>

class TKeyFilter : public QObject {
public:
    // refused: the characters dropped; accepted: called after a key that passed the
    // filter and is a letter, a digit, the blank, backspace or Delete (the company form marks
    // its record modified then).
    TKeyFilter(QObject* parent, QString refused, std::function<void()> accepted = {});

    // Installs a filter on the widget (for a combo box, on its line edit).
    static TKeyFilter* Install(QWidget* widget, const QString& refused, std::function<void()> accepted = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_refused;
    std::function<void()> m_accepted;
};
